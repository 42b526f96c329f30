// The settings singleton: first-start records, store accessors, run properties, and the
// stage-record file with its missing, damaged and interrupted cases.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <variant>

#include "SpineTest.h"
#include "TempDir.h"
#include "engine/resources/AtomicFile.h"
#include "engine/resources/Plist.h"
#include "engine/resources/Store.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are, for exact comparison. A file that cannot be opened
// gives an empty string.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole content. The temporary stream is closed at the end of the statement, so the
// bytes can be read back on the next line.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The complete key element as it stands in the file, with the stage padded to two digits: stage 7
// gives <key>clear07</key>. Searching for the whole element avoids a match inside another text.
std::string formatStage(int stage) {
    char key[32];
    std::snprintf(key, sizeof key, "<key>clear%02d</key>", stage);
    return key;
}

} // namespace

class SettingsTest : public SpineTest {
protected:
    // What storage holds now, read afresh from the file.
    moth::Store stored() { return moth::Store(app->engine().store().path()); }
    // Parses the stage file afresh on each call. A parse error is reported with EXPECT, since
    // ASSERT cannot be used in a function that returns a value.
    moth::plist::Dict stageDict() {
        moth::plist::ParseResult r = moth::plist::readFile(stageFile());
        EXPECT_TRUE(r.ok()) << r.error;
        return r.value.dict();
    }
};

TEST_F(SettingsTest, FirstStartWritesTheSeventeenDefaultsOnce) {
    GameSettings::sharedSettings();
    moth::Store disk = stored();
    using V = std::variant<bool, int, double>;
    // The login date must come from the fixture's clock, not the real one, and in local time. It
    // is packed as year, month, day: 11 June 2024 would be 20240611.
    std::time_t now = static_cast<std::time_t>(kEpoch);
    std::tm local{};
    localtime_r(&now, &local);
    const int today = (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
    // The type of each value matters, because it picks the getter used below: 0 is read as an int,
    // 0.0 as a double and true as a bool.
    const std::pair<const char*, V> defaults[] = {
        {"BestFiveScore", 0.0},
        {"BestInfiniteScore", 0.0},
        {"BestThousandScore", 0.0},
        {"BestScore", 0},
        {"SoundKey", true},
        {"VibrationKey", true},
        {"LevelKey", 1},
        {"StageKey", 1},
        {"FirstKey", true},
        {"BestDistance", 0},
        {"BestTime", 99999.0},
        {"LoginTimeKey", today},
        {"TotalCoinKey", 0.0},
        {"HelpKey", false},
        {"DeadKey", 0.0},
        {"LifeKey", 5},
        {"NumStarKey", 0},
    };
    for (const auto& [key, value] : defaults) {
        ASSERT_TRUE(disk.has(key)) << key;
        if (auto* b = std::get_if<bool>(&value)) {
            EXPECT_EQ(disk.getBool(key), *b) << key;
        } else if (auto* i = std::get_if<int>(&value)) {
            EXPECT_EQ(disk.getInt(key), *i) << key;
        } else {
            EXPECT_DOUBLE_EQ(disk.getDouble(key), std::get<double>(value)) << key;
        }
    }
    moth::plist::ParseResult file = moth::plist::readFile(app->engine().store().path());
    ASSERT_TRUE(file.ok()) << file.error;
    // Together with the key checks above, the size shows that the first start writes no further
    // keys.
    EXPECT_EQ(file.value.dict().size(), 17u);

    // A later start finds FirstKey and writes none of them again.
    GameSettings::sharedSettings()->setLife(2);
    // Both values differ from the defaults 5 and 99999, so a second round of defaults would be
    // noticed.
    GameSettings::sharedSettings()->setBestTime(61.5);
    // Ending the singleton and asking for it again stands for a restart of the game on the same
    // store.
    GameSettings::end();
    GameSettings::sharedSettings();
    EXPECT_EQ(stored().getInt("LifeKey"), 2);
    EXPECT_DOUBLE_EQ(stored().getDouble("BestTime"), 61.5);
}

// However the first-start marker is damaged, a store that holds records keeps them: only the
// keys that are absent get their first-start values.
TEST_F(SettingsTest, OnlyAbsentKeysGetFirstStartValues) {
    // Each case damages the marker in its own way; the records set in the loop are the same for
    // all four.
    const struct {
        const char* what;
        std::function<void(moth::Store&)> marker;
    } cases[] = {
        {"marker present", [](moth::Store& s) { s.setBool("FirstKey", true); }},
        {"marker missing", [](moth::Store&) {}},
        {"marker false", [](moth::Store& s) { s.setBool("FirstKey", false); }},
        {"marker a number", [](moth::Store& s) { s.setInt("FirstKey", 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty store, so the engine is taken down and started again by hand.
        // The last engine is left for the TearDown that gtest itself calls.
        TearDown();
        startEngine({spineFixtureDir()});
        moth::Store& s = app->engine().store();
        c.marker(s);
        s.setDouble("TotalCoinKey", 480);
        s.setInt("BestDistance", 212);
        s.setInt("LifeKey", 2);
        s.setBool("SoundKey", false);
        // The records must be in the store before this line, because construction is what looks
        // for absent keys.
        GameSettings* gs = GameSettings::sharedSettings();
        EXPECT_DOUBLE_EQ(gs->getTotalCoin(), 480);
        EXPECT_EQ(gs->getBestDistance(), 212);
        EXPECT_EQ(gs->getLife(), 2);
        EXPECT_FALSE(gs->getSound());
        // The absent ones are filled in, and all of it reaches the disk.
        EXPECT_DOUBLE_EQ(gs->getBestTime(), 99999);
        EXPECT_EQ(gs->getPuzzleLevel(), 1);
        // Read back from the file, since the getters above would pass even if the values were held
        // in memory only.
        moth::Store disk = stored();
        // The marker ends as true in all four cases, also where it was false or a number.
        EXPECT_TRUE(disk.getBool("FirstKey"));
        EXPECT_DOUBLE_EQ(disk.getDouble("TotalCoinKey"), 480);
        EXPECT_EQ(disk.getInt("LifeKey"), 2);
        GameSettings::end();
    }
}

// Every loaded value is brought into its range, each fix said once; what is in range stays.
TEST_F(SettingsTest, LoadedRecordsAreBroughtIntoRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The fields are the key, the value put in the store, the value expected after loading, and
    // whether a message must name the key.
    const struct {
        const char* key;
        double stored;
        double read;
        bool said;
    } cases[] = {
        {"TotalCoinKey", -1e9, 0, true},
        {"TotalCoinKey", nan, 0, true},
        {"TotalCoinKey", 1e308, 999999999, true},
        {"TotalCoinKey", 9223372036854775807.0, 999999999, true},
        {"TotalCoinKey", 1234, 1234, false},
        {"LifeKey", -2147483648.0, 0, true},
        {"LifeKey", 7, 7, false},
        {"NumStarKey", 5000, 294, true},
        {"LevelKey", 0, 1, true},
        {"BestScore", -1, -1, false}, // the record no run beats
        {"BestScore", -5, -1, true},
        {"BestTime", std::numeric_limits<double>::infinity(), 99999, true},
        {"DeadKey", -3, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        TearDown();
        startEngine({spineFixtureDir()});
        moth::Store& s = app->engine().store();
        // With the marker set this is not a first start, so the repair of the tested value is what
        // the case shows.
        s.setBool("FirstKey", true);
        // Written as a double even for integer keys, so that one table can hold NaN, infinity and
        // values at the edge of the int range.
        s.setDouble(c.key, c.stored);
        warnOnceReset();
        testing::internal::CaptureStderr();
        // Two starts within one capture: the first repairs the value, the second loads the
        // repaired one. Neither may add a second message or change the value again.
        GameSettings::sharedSettings();
        GameSettings::end();
        GameSettings::sharedSettings();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_DOUBLE_EQ(s.getDouble(c.key), c.read);
        EXPECT_EQ(said.find(c.key) != std::string::npos, c.said) << said;
        // For a value that was in range both searches find nothing and the positions are equal, so
        // this holds for the silent cases too.
        EXPECT_EQ(said.find(c.key), said.rfind(c.key)) << "said once: " << said;
        // The repaired value must be in the file as well, or the next real start would meet the
        // bad one again.
        EXPECT_DOUBLE_EQ(stored().getDouble(c.key), c.read);
        GameSettings::end();
    }
}

TEST_F(SettingsTest, EverySetterWritesItsKeyAndFlushesButSetStage) {
    GameSettings* s = GameSettings::sharedSettings();
    // Tells the loop which store getter to use for the key; the values themselves are compared as
    // doubles, with a bool as 0 or 1.
    enum Kind { Bool, Int, Double };
    struct Case {
        const char* key;
        Kind kind;
        std::function<void()> set;
        std::function<double()> get;
        double value;
    };
    // Each value differs from the first-start default of its key (life 3 instead of 5, sound off
    // instead of on), so a setter that does nothing fails here.
    const Case cases[] = {
        {"SoundKey", Bool, [&] { s->setSound(false); }, [&] { return s->getSound(); }, 0},
        {"VibrationKey", Bool, [&] { s->setVibration(false); }, [&] { return s->getVibration(); },
         0},
        {"HelpKey", Bool, [&] { s->setHelp(true); }, [&] { return s->getHelp(); }, 1},
        {"LevelKey", Int, [&] { s->setPuzzleLevel(12); }, [&] { return s->getPuzzleLevel(); }, 12},
        {"LifeKey", Int, [&] { s->setLife(3); }, [&] { return s->getLife(); }, 3},
        {"TotalCoinKey", Double, [&] { s->setTotalCoin(250.5); }, [&] { return s->getTotalCoin(); },
         250.5},
        {"NumStarKey", Int, [&] { s->setNumStar(40); }, [&] { return s->getNumStar(); }, 40},
        {"BestScore", Int, [&] { s->setBestScore(9000); }, [&] { return s->getBestScore(); }, 9000},
        {"BestDistance", Int, [&] { s->setBestDistance(310); },
         [&] { return s->getBestDistance(); }, 310},
        {"BestFiveScore", Double, [&] { s->setBestFiveHundredScore(1234.5); },
         [&] { return s->getBestFiveHundredScore(); }, 1234.5},
        {"BestThousandScore", Double, [&] { s->setBestThousandScore(4321.5); },
         [&] { return s->getBestThousandScore(); }, 4321.5},
        {"BestInfiniteScore", Double, [&] { s->setBestInfiniteScore(77.5); },
         [&] { return s->getBestInfiniteScore(); }, 77.5},
        {"BestTime", Double, [&] { s->setBestTime(88.25); }, [&] { return s->getBestTime(); },
         88.25},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_DOUBLE_EQ(c.get(), c.value) << c.key;
        // A new store is opened from the file after each setter, so a value that was set but not
        // yet flushed would be missed.
        moth::Store disk = stored();
        double onDisk = c.kind == Bool  ? disk.getBool(c.key)
                        : c.kind == Int ? disk.getInt(c.key)
                                        : disk.getDouble(c.key);
        EXPECT_DOUBLE_EQ(onDisk, c.value) << c.key << " reaches storage at once";
    }

    // The getter gives 9 at once while the file still has 1: setStage changes the store in memory
    // without flushing it.
    s->setStage(9);
    EXPECT_EQ(s->getStage(), 9);
    EXPECT_EQ(stored().getInt("StageKey"), 1) << "setStage waits for the next flush";
    // Any setter that flushes would do. It writes the whole store, and the waiting stage goes to
    // disk with it.
    s->setLife(4);
    EXPECT_EQ(stored().getInt("StageKey"), 9);
}

TEST_F(SettingsTest, DeadTimeIsTheWallClockWithMicroseconds) {
    // A quarter of a second is exact in binary, so the fraction survives the conversions and a
    // clock cut to whole seconds would fail.
    app->clock.setWall(kEpoch + 12.25);
    GameSettings::sharedSettings()->setDeadTime();
    EXPECT_DOUBLE_EQ(GameSettings::sharedSettings()->getDeadTime(), kEpoch + 12.25);
    EXPECT_DOUBLE_EQ(stored().getDouble("DeadKey"), kEpoch + 12.25);
    EXPECT_DOUBLE_EQ(gettimeofday_sec(), kEpoch + 12.25);
}

TEST_F(SettingsTest, InitGameResetsTheRun) {
    GameSettings* s = GameSettings::sharedSettings();
    // The values below differ from what initGame sets, so a field it left alone would show. The
    // turn count is set too, to see that it keeps its 7.
    s->setHP(3);
    s->setScore(5);
    s->setTotalScore(6);
    s->setTurnCount(7);
    s->setBonusRatio(8);
    s->setDistance(9);
    s->setTime(10);
    s->setCoin(11);
    s->setStoryLevel(12);
    s->setMode(1);
    s->setMaxNumY(3);
    // These five setters share one signature, so they can be called through a member pointer.
    for (auto set :
         {&GameSettings::setAnimation, &GameSettings::setScoreAnimation, &GameSettings::setGameOver,
          &GameSettings::setComboNow, &GameSettings::setWait})
        (s->*set)(true);
    s->setAttacking(true);
    s->setStartY(20);
    s->setEndY(16);
    // A leftover group from a search in the previous run; initGame must empty the list.
    s->searchPoints.push_back({1, 2});

    s->initGame(3, "LevelList.plist");
    EXPECT_EQ(s->getHP(), 100);
    EXPECT_EQ(s->getScore(), 0);
    EXPECT_EQ(s->getTotalScore(), 0);
    EXPECT_EQ(s->getTurnCount(), 7) << "not part of a run";
    EXPECT_EQ(s->getBonusRatio(), 1);
    EXPECT_EQ(s->getLevel(), 3);
    EXPECT_EQ(s->getMyLevel(), 3);
    EXPECT_EQ(s->getDistance(), 0);
    EXPECT_EQ(s->getTime(), 0);
    EXPECT_EQ(s->getCoin(), 0);
    EXPECT_EQ(s->getStoryLevel(), 1);
    EXPECT_EQ(s->getMode(), 4);
    EXPECT_EQ(s->getMaxNumY(), 49);
    // Joined into one check, so a failure tells that some flag stayed on but not which one.
    EXPECT_FALSE(s->getAnimation() || s->getScoreAnimation() || s->getGameOver() ||
                 s->getComboNow() || s->getWait() || s->isAttacking());
    EXPECT_EQ(s->getStartY(), 54);
    EXPECT_EQ(s->getEndY(), 50);
    EXPECT_TRUE(s->searchPoints.empty());
}

TEST_F(SettingsTest, AFreshStageFileHoldsNinetyEightZeros) {
    GameSettings* s = GameSettings::sharedSettings();
    ASSERT_TRUE(s->isStagePlistExist());
    moth::plist::Dict dict = stageDict();
    // With 98 entries and the keys 01 to 98 all found below, there is no room for any other key.
    EXPECT_EQ(dict.size(), 98u);
    for (int stage = 1; stage <= 98; ++stage) {
        char key[16];
        std::snprintf(key, sizeof key, "clear%02d", stage);
        ASSERT_TRUE(dict.count(key)) << key;
        // The record is the text "0", not an integer; an integer 0 in the file would fail this
        // comparison.
        EXPECT_EQ(dict[key], moth::plist::Value("0")) << key;
    }
    EXPECT_FALSE(dict.count("clear99"));
}

TEST_F(SettingsTest, StageRecordsAreWrittenReadAndSummed) {
    GameSettings* s = GameSettings::sharedSettings();
    EXPECT_EQ(s->getStagePlist(7), "0");
    s->writeStagePlist(7, "3");
    EXPECT_EQ(s->getStagePlist(7), "3");
    EXPECT_EQ(GameSettings::checkNumStars(), 3);
    // Stage 7 goes from 3 to 2 and stage 12 adds 1, so the sum is 2 + 1 = 3. Adding to the old
    // record would have given 6.
    s->writeStagePlist(7, "2"); // replaced, not added
    s->writeStagePlist(12, "1");
    EXPECT_EQ(GameSettings::checkNumStars(), 3);

    // Stage 99 is added by its first write and left out of the sum.
    EXPECT_EQ(s->getStagePlist(99), "0");
    s->writeStagePlist(99, "3");
    EXPECT_EQ(s->getStagePlist(99), "3");
    EXPECT_EQ(GameSettings::checkNumStars(), 3);
    EXPECT_EQ(stageDict().size(), 99u);

    // An entry taken out of the file reads "0" and the others still count.
    moth::plist::Dict dict = stageDict();
    // One entry is removed and another gets a text that is no number. Both count as 0, so the 1 of
    // stage 12 is all that remains of the sum.
    dict.erase("clear07");
    dict["clear05"] = "oops";
    // The file is changed behind the running singleton, and the next reads see it: stage records
    // come from the file, not from a copy in memory.
    ASSERT_TRUE(moth::plist::writeFile(stageFile(), moth::plist::Value(dict)));
    EXPECT_EQ(s->getStagePlist(7), "0");
    EXPECT_EQ(GameSettings::checkNumStars(), 1);
}

TEST_F(SettingsTest, AMissingStageFileIsRebuiltAtTheNextConstructionOnly) {
    GameSettings::sharedSettings()->writeStagePlist(4, "2");
    std::filesystem::remove(stageFile());
    // No end() came before, so this is the same instance as above and no construction takes place.
    GameSettings* s = GameSettings::sharedSettings();
    EXPECT_FALSE(s->isStagePlistExist());
    EXPECT_EQ(s->getStagePlist(4), "0");
    EXPECT_EQ(GameSettings::checkNumStars(), 0);
    s->writeStagePlist(4, "3");
    EXPECT_FALSE(std::filesystem::exists(stageFile())) << "a result does not recreate it";

    // Construction creates the missing file with its 98 zeros. The results recorded earlier are
    // gone, hence the sum of 0.
    GameSettings::end();
    GameSettings::sharedSettings();
    EXPECT_EQ(stageDict().size(), 98u);
    EXPECT_EQ(GameSettings::checkNumStars(), 0);
}

TEST_F(SettingsTest, ADamagedStageFileReadsZeroThenIsSetAsideAtTheNextStart) {
    GameSettings* s = GameSettings::sharedSettings();
    warnOnceReset();
    // Each damaged file under its own name: the second must not replace the copy of the first.
    const std::string asides[] = {stageFile() + ".corrupt", stageFile() + ".corrupt.2"};
    // Two kinds of damage: a file cut off inside its first value, so no whole entry is left to
    // keep, and a well-formed list whose root is an array instead of a dict.
    const std::string damaged[] = {"<plist><dict><key>clear01</key><string>3",
                                   "<?xml version=\"1.0\"?><plist version=\"1.0\">"
                                   "<array><string>3</string></array></plist>"};
    // The singleton is already running when the damage is done, so each round first checks the
    // running game and then the restart.
    for (int round = 0; round < 2; ++round) {
        const std::string& bytes = damaged[round];
        const std::string& aside = asides[round];
        writeBytes(stageFile(), bytes);
        testing::internal::CaptureStderr();
        EXPECT_EQ(s->getStagePlist(1), "0");
        EXPECT_EQ(GameSettings::checkNumStars(), 0);
        // This write must be refused. Writing would replace the damaged bytes before they could be
        // kept aside.
        s->writeStagePlist(1, "2");
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(readBytes(stageFile()), bytes) << "not written over while running";
        EXPECT_NE(said.find("FindWord.plist"), std::string::npos) << said;
        // Two reads and a write met the damaged file, yet just one message is expected.
        EXPECT_EQ(said.find("FindWord.plist"), said.rfind("FindWord.plist")) << "said once";

        // The next start keeps the damaged file aside and begins a fresh one, so stars can
        // be recorded again.
        testing::internal::CaptureStderr();
        // The damaged file is moved during construction, so the restart must lie inside the second
        // capture.
        GameSettings::end();
        s = GameSettings::sharedSettings();
        said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(readBytes(aside), bytes) << "the damaged record is kept";
        EXPECT_NE(said.find(aside), std::string::npos) << said;
        EXPECT_EQ(said.find("corrupt"), said.rfind("corrupt")) << "said once";
        moth::plist::Dict fresh = stageDict();
        EXPECT_EQ(fresh.size(), 98u);
        // Nothing could be taken over from either damaged file, so the fresh record of stage 1 is
        // "0".
        EXPECT_EQ(fresh["clear01"].asString(), "0");
        s->writeStagePlist(1, "2");
        EXPECT_EQ(s->getStagePlist(1), "2");

        // A good file is never moved.
        GameSettings::end();
        s = GameSettings::sharedSettings();
        EXPECT_EQ(s->getStagePlist(1), "2");
        // Lets the second round give its own message; without this its captures could stay empty.
        warnOnceReset();
    }
    // Checked again after both rounds: the second damaged file went to .corrupt.2 and left the
    // first copy alone.
    EXPECT_EQ(readBytes(asides[0]), damaged[0]);
}

// A FIFO at the stage file's name would hang a blocking open; it is refused and set aside.
TEST_F(SettingsTest, AStageFileThatIsNoFileIsSetAsideWithoutWaiting) {
    // Made before the singleton exists, so construction meets the FIFO. No process writes to it,
    // so a plain open for reading would wait without end and the test would hang.
    ASSERT_EQ(::mkfifo(stageFile().c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    GameSettings* s = GameSettings::sharedSettings();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("not a regular file"), std::string::npos) << said;
    // The kind is still Other, which shows that the FIFO itself was moved and not copied into a
    // regular file.
    EXPECT_EQ(moth::pathKind(stageFile() + ".corrupt"), moth::PathKind::Other);
    // A regular stage file has taken the name, so a result can be recorded in this same session.
    s->writeStagePlist(2, "3");
    EXPECT_EQ(GameSettings::checkNumStars(), 3);
}

TEST_F(SettingsTest, AnInterruptedStageWriteKeepsTheLastGoodFile) {
    GameSettings* s = GameSettings::sharedSettings();
    s->writeStagePlist(3, "2");
    // The new content is written under another name and moved into place by the rename. Stopping
    // before that step leaves the file with the old record, 2 stars.
    moth::setAtomicWriteFault(moth::AtomicWriteFault::CrashBeforeRename);
    testing::internal::CaptureStderr();
    s->writeStagePlist(3, "3");
    testing::internal::GetCapturedStderr();
    // The fault is a global setting and would break later writes, in other tests too, if it were
    // left on.
    moth::setAtomicWriteFault(moth::AtomicWriteFault::None);
    EXPECT_EQ(s->getStagePlist(3), "2");
    EXPECT_EQ(GameSettings::checkNumStars(), 2);
}

// The stage-record file is read as the store is: a bad entry drops alone, a file cut short or
// grown past the read limit keeps its whole entries (kept aside once, the good part written
// back at the next start), and a stage that is there twice keeps its most stars.
TEST_F(SettingsTest, ADamagedStageFileLosesOnlyItsDamage) {
    // Stages 1, 2 and 40 hold 3, 2 and 1 stars, 6 together. Their different values and places show
    // which entries a cut has taken away.
    GameSettings::sharedSettings()->writeStagePlist(1, "3");
    GameSettings::sharedSettings()->writeStagePlist(2, "2");
    GameSettings::sharedSettings()->writeStagePlist(40, "1");
    GameSettings::end();
    const std::string whole = readBytes(stageFile());
    // Where each entry's value ends in the file as it is written (one value per line).
    auto entryEnd = [&](int stage) {
        // Finds the key, then the newline that ends the key's line, then the one that ends the
        // value's line. The result is the position of that second newline.
        const std::size_t k = whole.find(formatStage(stage));
        return whole.find('\n', whole.find('\n', k) + 1);
    };
    // The 300 arrays are all closed again, so the file stays well formed and only the depth of
    // this one entry is at fault.
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<array>";
    for (int i = 0; i < 300; ++i) deep += "</array>";
    // Extra entries are put in just before the last closing dict tag, after the stage records, so
    // those come first in the file.
    const std::size_t close = whole.rfind("</dict>");
    struct Case {
        std::string what, bytes;
        int stars;     // the total the damaged file still holds
        bool setAside; // the file is kept aside as damaged
    };
    std::vector<Case> cases;
    for (int tenth = 1; tenth <= 9; ++tenth) {
        const std::size_t cut = whole.size() * tenth / 10;
        // An entry counts if its line ends before the cut. A cut that falls between the ends of
        // stage 2 and stage 40 leaves 3 + 2 + 0 = 5 stars.
        const int stars = (entryEnd(1) < cut ? 3 : 0) + (entryEnd(2) < cut ? 2 : 0) +
                          (entryEnd(40) < cut ? 1 : 0);
        cases.push_back(
            {"cut at " + std::to_string(tenth) + "/10", whole.substr(0, cut), stars, true});
    }
    cases.push_back({"a 300-deep array under an unknown key",
                     whole.substr(0, close) + "<key>extra</key>" + deep + whole.substr(close), 6,
                     false});
    // The padding alone is as long as the read limit, so the file is longer than it. The three
    // records lie before the padding and are still read.
    cases.push_back({"grown past the read limit",
                     whole.substr(0, close) + "<key>pad</key><string>" +
                         std::string(moth::kMaxReadBytes, ' ') + "</string>" + whole.substr(close),
                     6, true});
    // Stage 1 has 3 stars first and 1 later. Keeping the higher gives 6; taking the later would
    // give 4.
    cases.push_back(
        {"stage 1 there twice, its stars lower the second time",
         whole.substr(0, close) + "<key>clear01</key><string>1</string>" + whole.substr(close), 6,
         false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy from the case before would make the check below pass by mistake, and would also
        // send this case's copy to a numbered name.
        fs::remove(stageFile() + ".corrupt");
        writeBytes(stageFile(), c.bytes);
        warnOnceReset();
        testing::internal::CaptureStderr();
        // Constructed after the damaged file is in place and inside the capture, because the
        // damage is met and reported from here on.
        GameSettings* s = GameSettings::sharedSettings();
        EXPECT_EQ(GameSettings::checkNumStars(), c.stars);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(fs::exists(stageFile() + ".corrupt"), c.setAside) << said;
        // Counts line ends in the whole output, so a second message of any kind fails the case,
        // not just a repeated one.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "said once: " << said;
        EXPECT_NE(said.find("FindWord.plist"), std::string::npos) << said;
        // The stars still held are there to build on, and nothing else is lost by the next
        // record.
        s->writeStagePlist(3, "1");
        // Stage 3 had no stars before, so the total rises by exactly one. A write that dropped the
        // rescued entries would give a smaller total.
        EXPECT_EQ(GameSettings::checkNumStars(), c.stars + 1);
        GameSettings::end();
    }
}

// A record that is in the store twice keeps its better value; anything else its later one.
TEST_F(SettingsTest, ARecordThatIsThereTwiceKeepsTheBetterOne) {
    // Better depends on the key: the higher value for BestScore, the lower for BestTime.
    // TotalCoinKey is no record, so its later value 3 is kept although 480 is more.
    const struct {
        const char* key;
        const char* first;
        const char* second;
        double kept;
    } cases[] = {
        {"BestScore", "<integer>999999</integer>", "<integer>1</integer>", 999999},
        {"BestTime", "<real>83.5</real>", "<real>99999</real>", 83.5},
        {"LevelKey", "<integer>40</integer>", "<integer>2</integer>", 40},
        {"fBestTimeKey", "<integer>42</integer>", "<integer>0</integer>", 42},
        {"fBestMathKey", "<integer>8</integer>", "<integer>3</integer>", 8},
        {"TotalCoinKey", "<real>480</real>", "<real>3</real>", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Uses a store file of its own and no GameSettings, so what is tested is how the store
        // itself reads a key that is there twice.
        fixtures::TempDir dir;
        writeBytes(dir.file("store.plist"),
                   std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>") +
                       c.key + "</key>" + c.first + "<key>FirstKey</key><true/><key>" + c.key +
                       "</key>" + c.second + "</dict></plist>");
        testing::internal::CaptureStderr();
        moth::Store s(dir.file("store.plist"));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_DOUBLE_EQ(s.getDouble(c.key), c.kept);
        EXPECT_EQ(said.find(c.key), said.rfind(c.key)) << "said once: " << said;
        // Pairs with the check above, which would also pass if the key were not mentioned at all.
        EXPECT_NE(said.find(c.key), std::string::npos) << said;
    }
}

// A stage-record file that is a link is replaced by a file of its own at the first write, and
// that is said; the file it pointed to keeps its stars.
TEST_F(SettingsTest, ALinkedStageFileIsReplacedWithAWord) {
    GameSettings::sharedSettings()->writeStagePlist(1, "3");
    GameSettings::end();
    const std::string synced = writable("synced.plist");
    // The real file gets another name and a link takes its place, so reading the stage file still
    // leads to the recorded stars.
    fs::rename(stageFile(), synced);
    fs::create_symlink(synced, stageFile());
    warnOnceReset();
    testing::internal::CaptureStderr();
    GameSettings* s = GameSettings::sharedSettings();
    EXPECT_EQ(s->getStagePlist(1), "3");
    // This first write puts a regular file where the link was. The second write finds no link any
    // more, so the message must not come again.
    s->writeStagePlist(2, "2");
    s->writeStagePlist(3, "1");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("is a link to " + synced), std::string::npos) << said;
    EXPECT_EQ(said.find("is a link"), said.rfind("is a link")) << "said once: " << said;
    EXPECT_EQ(moth::pathKind(stageFile()), moth::PathKind::Regular);
    // Stage 1 was recorded through the link and must be carried into the new file: 3 + 2 + 1 = 6.
    EXPECT_EQ(GameSettings::checkNumStars(), 6);
}
