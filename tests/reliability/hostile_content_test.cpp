// Hostile content: level lists, story lists and puzzle files that are missing, cut short, of
// the wrong type or full of absurd values; sheets, fonts and particles that are malformed. The
// game builds its boards anyway and says what was wrong, each problem once.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "ReliabilitySupport.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/resources/BitmapFont.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/ParticleDesc.h"
#include "engine/resources/Texture.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/ParticleEmitter.h"
#include "findgame/FindGameSettings.h"
#include "menus/StageGoals.h"
#include "shell/Language.h"
#include "shell/Util.h"
#include "state/GameSettings.h"
#include "state/ItemTable.h"

namespace {

using fixtures::linesWith;

// The leading control byte keeps this marker from equalling the content of a case by accident;
// asset() compares against it and nothing writes it to disk.
constexpr const char* kMissing = "\x01missing"; // no file at all

// The body becomes the root element as it stands, so a case can give the file an array or a bare
// string where a dictionary belongs.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body +
           "\n</plist>\n";
}

// One level's keys, every count set to `count`, and numIcons to `icons`.
std::string levelBody(const std::string& count, const std::string& icons, int level = 1) {
    // The level is padded to two digits, so level 1 gives keys such as numLife01, and level 2
    // gives keys that a read of level 1 must not find.
    char n[8];
    std::snprintf(n, sizeof n, "%02d", level);
    std::string body;
    // Walking the game's own table of kinds gives every placed kind a value. Both arguments are
    // raw XML elements, which is how a case passes a string or a dictionary in place of an
    // integer.
    for (const PlacedKind& kind : kPlacedKinds)
        body += "<key>" + std::string(kind.column) + n + "</key>" + count;
    return body + "<key>numIcons" + n + "</key>" + icons;
}

std::string dict(const std::string& body) {
    return plist("<dict>" + body + "</dict>");
}

// Compares whole lines, so two messages that differ only in a key or a value both count as new.
// Empty text passes, which is why the callers look for the expected message as well.
bool eachLineOnce(const std::string& text) {
    std::istringstream in(text);
    std::set<std::string> seen;
    for (std::string line; std::getline(in, line);)
        if (!seen.insert(line).second) return false;
    return true;
}

// Gives each test its own asset and data directories, a fixed random seed and a headless app. The
// valid level list has to be on disk before the shared settings are first asked for, since
// building them reads it.
class HostileContent : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.file("assets"));
        std::filesystem::create_directories(dir.file("data"));
        // Set before a board is drawn, so the random fill, and with it the count of special cells
        // checked below, is repeatable from run to run.
        Util::setFixedSeed(7);
        // The settings build level 1 of this list on construction.
        dir.write("assets/LevelList.plist",
                  dict(levelBody("<integer>1</integer>", "<integer>4</integer>")));
        app = std::make_unique<moth::HeadlessApp>(dir.file("assets"), dir.file("data"));
        // The Japanese edition's files: the cases below damage those.
        Language::set(Lang::Japanese);
    }
    void TearDown() override {
        // The settings are shared objects that would carry over into the next test, so they are
        // ended here, while the app still exists. The seed is released last for the same reason:
        // later tests should not inherit it.
        GameSettings::end();
        FindGameSettings::end();
        app.reset();
        Util::end();
        Util::clearFixedSeed();
    }
    // Writes an asset, or leaves it out for kMissing.
    void asset(const std::string& name, const std::string& content) {
        // Leaving a file out does not delete an older one, so tests that reuse a file name remove
        // it before calling this.
        if (content != kMissing) dir.write("assets/" + name, content);
    }

    // Declared before the app so that it is destroyed after it: the directory outlasts whatever
    // uses its files.
    reltest::TempDir dir;
    std::unique_ptr<moth::HeadlessApp> app;
};

} // namespace

TEST_F(HostileContent, LevelListsAlwaysGiveAFullBoardAndSayEachProblemOnce) {
    const std::string good = dict(levelBody("<integer>2</integer>", "<integer>4</integer>"));
    const struct {
        const char* name;
        std::string content;
        const char* said; // what stderr says about the file; empty: nothing
        // This is the icon count as read, less one: 4 icons give colours 0 to 3, and 1000 is cut
        // to 18 and gives 17. A list without a usable count falls back to a single colour, 0.
        int maxColour;    // highest colour the fill may draw
    } cases[] = {
        {"missing", kMissing, "is missing", 0},
        {"empty file", "", "is unreadable", 0},
        {"cut short", good.substr(0, good.size() / 2), "is unreadable", 0},
        {"not XML", "\x89PNG\r\n\x1a\n garbage", "is unreadable", 0},
        {"an array", plist("<array><integer>1</integer></array>"), "not a dictionary", 0},
        {"every count negative", dict(levelBody("<integer>-5</integer>", "<integer>2</integer>")),
         "numLife01 = -5 is out of range; read as 0", 1},
        {"every count 2^31-1",
         dict(levelBody("<integer>2147483647</integer>", "<integer>3</integer>")),
         "numLife01 = 2147483647 is out of range; read as 440", 2},
        {"counts past 64 bits",
         dict(levelBody("<integer>99999999999999999999</integer>", "<integer>1</integer>")),
         "is unreadable", 0},
        {"numIcons 0", dict(levelBody("<integer>0</integer>", "<integer>0</integer>")),
         "numIcons01 = 0 is out of range; read as 1", 0},
        {"numIcons 1000", dict(levelBody("<integer>0</integer>", "<integer>1000</integer>")),
         "numIcons01 = 1000 is out of range; read as 18", 17},
        {"non-digit strings", dict(levelBody("<string>ten</string>", "<string>4x</string>")),
         "has no number under numLife01", 0},
        {"wrong types", dict(levelBody("<dict/>", "<array/>")), "has no number under", 0},
        {"another level's keys", dict(levelBody("<integer>1</integer>", "<integer>4</integer>", 2)),
         "has no number under numLife01", 0},
        {"good", good, "", 3},
    };
    // Numbers the files so that each case has a name of its own. A problem already reported for
    // one case then cannot silence the next, and the missing case cannot pick up another's file.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = reltest::failuresSoFar();
        const std::string file = "Hostile" + std::to_string(n++) + ".plist";
        asset(file, c.content);
        GameSettings* gs = GameSettings::sharedSettings();
        testing::internal::CaptureStderr();
        gs->initGame(1, file);
        const std::string err = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        gs->initGame(1, file);
        // The next board of the run says nothing again.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

        if (*c.said) {
            EXPECT_NE(err.find(c.said), std::string::npos) << err;
            EXPECT_TRUE(eachLineOnce(err)) << err;
            // As many lines must name the file as carry the game's prefix, which catches a message
            // that does not say which list is at fault.
            EXPECT_EQ(linesWith(err, file), linesWith(err, "velmoth:")) << err;
        } else {
            EXPECT_EQ(err, "");
        }
        int specials = 0;
        for (int col = 0; col < GameSettings::kColumns; ++col)
            for (int row = 0; row < GameSettings::kRows; ++row) {
                const int code = gs->board[col][row];
                // The lowest five rows hold code 6 whatever the list says. They are skipped
                // because with a highest colour of 3, for instance, that 6 would be counted as a
                // special cell.
                if (row < 5) {
                    EXPECT_EQ(code, 6);
                    continue;
                }
                ASSERT_GE(code, 0);
                ASSERT_LE(code, 17);
                if (row == 54) {
                    EXPECT_LE(code, c.maxColour) << "a special cell in the top row";
                }
                // Codes above the highest colour are special cells: with 3 icons, 3 to 17. With 18
                // icons no code lies above 17, so nothing is counted.
                if (code > c.maxColour) ++specials;
            }
        // Clamped counts fill most of the board with special cells, never all rows.
        if (std::string(c.name) == "every count 2^31-1") {
            // A count wrongly read as 0 would still pass the cell checks above; only this
            // threshold shows that the clamped 440 was really used.
            EXPECT_GT(specials, 300);
        }
        // Nothing is compared afterwards: the call only has to get through a board built from a
        // damaged list.
        gs->setMapBoard();
        reltest::reportCase("level list", c.name, before, err);
    }
}

TEST_F(HostileContent, StoryListsReadAsNoGoalsAndSayEachProblemOnce) {
    const struct {
        const char* name;
        std::string content;
        const char* said;
        // Unlike the level counts, goals out of range become 0 and are not clamped: -1 and
        // 2147483647 both read as 0, as does the text "abc". The real 30.5 loses its fraction and
        // reads as 30.
        StageGoals expected;
    } cases[] = {
        {"missing", kMissing, "not found", {}},
        {"cut short",
         dict("<key>distance03</key><integer>40</integer>").substr(0, 60),
         "every goal reads as 0",
         {}},
        {"an array", plist("<array/>"), "not a dictionary", {}},
        {"absurd values",
         dict("<key>distance03</key><integer>-1</integer><key>score03</key>"
              "<integer>2147483647</integer><key>time03</key><string>abc</string>"
              "<key>coin03</key><integer>12</integer><key>clearTime03</key><real>30.5</real>"
              "<key>clearScore03</key><integer>5000</integer>"),
         "distance03 is out of range",
         {0, 0, 0, 12, 30, 5000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = reltest::failuresSoFar();
        // All cases share the one list name, so without this a missing-file case placed after
        // another would read that one's file. The name here must stay the same as
        // StageGoals::kListFile.
        std::filesystem::remove(dir.file("assets/StoryLevelList.plist"));
        asset(StageGoals::kListFile, c.content);
        testing::internal::CaptureStderr();
        StageGoals g = StageGoals::read(3);
        const std::string err = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        // The goals are dropped; only the silence of this second read matters.
        StageGoals::read(3);
        // Every visit of the stage select reads the goals again; it says nothing again.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        EXPECT_TRUE(eachLineOnce(err)) << err;
        EXPECT_EQ(g.distance, c.expected.distance);
        EXPECT_EQ(g.score, c.expected.score);
        EXPECT_EQ(g.time, c.expected.time);
        EXPECT_EQ(g.coin, c.expected.coin);
        EXPECT_EQ(g.clearTime, c.expected.clearTime);
        EXPECT_EQ(g.clearScore, c.expected.clearScore);
        reltest::reportCase("story list", c.name, before, err);
    }
}

// Plays each file as two games of three questions. It checks how many words survive, that each
// board can be solved by its own hint, and that the second game stays silent.
TEST_F(HostileContent, PuzzleFilesLeaveOnlyWordsThatCanBeLaidAndSayItOnce) {
    // Takes raw XML elements and numbers their keys from wordthree0000, so one file can mix good
    // words with values of the wrong type.
    auto entries = [](std::vector<std::string> words) {
        std::string body;
        for (std::size_t i = 0; i < words.size(); ++i) {
            char key[32];
            std::snprintf(key, sizeof key, "wordthree%04zu", i);
            body += "<key>" + std::string(key) + "</key>" + words[i];
        }
        return dict(body);
    };
    auto str = [](const std::string& s) { return "<string>" + s + "</string>"; };
    std::string hundredCodes;
    for (int i = 0; i < 100; ++i) hundredCodes += "007";
    // The words are all equal, so the case also shows that duplicates count as separate puzzles:
    // 100 of the 150 are kept.
    std::vector<std::string> many(150, str("001002003"));

    const struct {
        const char* name;
        std::string content;
        // A word needs at least two codes, and 16 still fit the 4 x 4 grid. Of 00a001, 0-1002 and
        // 001002 only the last counts: the others have the right length but are not all digits.
        int usable; // puzzles the game asks
        const char* said;
    } cases[] = {
        {"missing", kMissing, 0, "not found"},
        {"cut short", entries({str("001002")}).substr(0, 70), 0, "the game has no questions"},
        {"a string root", plist("<string>001002</string>"), 0, "not a dictionary"},
        {"words of 0, 1 and 100 codes", entries({str(""), str("005"), str(hundredCodes)}), 0,
         "too long: 100 codes"},
        {"non-digit codes", entries({str("00a001"), str("0-1002"), str("001002")}), 1,
         "not a run of three-digit codes"},
        {"wrong types", entries({"<integer>1002</integer>", "<dict/>", str("003004")}), 1,
         "not a string"},
        {"150 entries", entries(many), FindGameSettings::kMaxQuestions, "only the first 100"},
        {"a 16-code word on the 4 x 4 grid",
         entries({str("001002003004005006007008009010011012013014015016")}), 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = reltest::failuresSoFar();
        std::filesystem::remove(dir.file("assets/LevelListFour.plist"));
        asset("LevelListFour.plist", c.content);
        std::string said[2];
        for (int game = 0; game < 2; ++game) {
            testing::internal::CaptureStderr();
            // Ending the settings first makes each game read the file with a new object, so what
            // was already said has to be remembered outside it. The last object is left for
            // TearDown.
            FindGameSettings::end();
            FindGameSettings* fg = FindGameSettings::sharedSettings();
            // The mode is set before the file name is asked for; with the Japanese edition chosen
            // in SetUp, the name has to come out as the LevelListFour.plist written above.
            fg->setMode(0);
            fg->initQuestionBoard(1, 0, fg->getPuzzleFileName());
            EXPECT_EQ(fg->questionTotal, c.usable);
            // Three questions are asked even where one word is usable, so questions 2 and 3 run
            // past the end of the list and must still give a board that can be solved.
            for (int q = 1; q <= 3; ++q) {
                fg->initBoard();
                fg->setupBoard(q, 0);
                if (c.usable == 0) {
                    EXPECT_EQ(fg->questionLength, 0);
                    continue;
                }
                // The hint path is handed back as the player's trace: if the game rejects its own
                // hint, the word was not laid properly on the board.
                std::vector<moth::Vec2> trace(fg->hintVector,
                                              fg->hintVector + fg->hintVectorLength);
                EXPECT_TRUE(fg->checkGame(trace)) << "question " << q;
            }
            said[game] = testing::internal::GetCapturedStderr();
        }
        // The second game on the same file says nothing more.
        EXPECT_EQ(said[1], "");
        if (*c.said) {
            EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
        } else {
            EXPECT_EQ(said[0], "");
        }
        reltest::reportCase("puzzle file", c.name, before, said[0]);
    }
}

// Found by the hostile runs of the binary: with a relative asset directory every texture that
// sits next to its sheet or particle file was missed ("assets/x.png" looked up again as an
// asset name, inside "assets/").
TEST(AssetPaths, ARelativeAssetDirectoryFindsTexturesBesideTheirFiles) {
    reltest::TempDir dir;
    const std::string relative =
        std::filesystem::relative(dir.path, std::filesystem::current_path()).string();
    // The length is given because the literal holds zero bytes, at which a plain C string would
    // end. The 24 bytes are the 8-byte signature, the chunk length, "IHDR", and a big-endian width
    // of 8 and height of 4. No pixels follow, so the size must come from the header alone.
    dir.write("t.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x08\0\0\0\x04", 24));
    moth::FileUtils files;
    files.setSearchPaths({relative});
    moth::TextureCache textures;
    textures.bind(&files);
    const std::string found = files.fullPathFor("t.png");
    ASSERT_FALSE(found.empty());
    // Loads by the path already found, not by "t.png", because a sheet or particle file hands over
    // its texture in that form. The cache must accept it without putting the search directory in
    // front again.
    const moth::Texture* t = textures.load(found);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pixelWidth, 8);
    EXPECT_EQ(t->pixelHeight, 4);
}
