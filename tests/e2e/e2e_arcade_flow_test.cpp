// The arcade modes through the real binary, headless: from the splash through the title and the
// mode select into each mode, digging, a pause and its resume, the run's end on the result
// screen, the way back to the title, the mode's record as a second launch finds it, and a
// 500 m run dug through to its finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "E2eSupport.h"
#include "game/state/ArcadeModes.h"

namespace {

using namespace e2e;

struct Mode {
    std::string button;
    const char* scoreRecord;    // store key of the mode's best score, or null
    const char* distanceRecord; // store key of the mode's best depth, or null
};

// Every arcade mode of the game's table.
std::vector<Mode> arcadeModes() {
    std::vector<Mode> modes;
    for (const ArcadeMode& m : kArcadeModes) {
        const ArcadeRecord* score = arcadeRecord(m.mode, RecordStat::Score);
        const ArcadeRecord* depth = arcadeRecord(m.mode, RecordStat::Depth);
        modes.push_back({std::string(m.button) + "_OFF", score ? score->key : nullptr,
                         depth ? depth->key : nullptr});
    }
    return modes;
}

// The number shown after `caption` (a label text or a frame) in the result screen (the StopLayer
// part of a dump).
int resultValue(const std::string& dump, const std::string& caption) {
    std::size_t stop = dump.find("\"class\":\"StopLayer\"");
    if (stop == std::string::npos) return -1;
    // A caption is a label's text, the coin row's is its icon's frame.
    std::size_t at = dump.find("\"text\":\"" + caption + "\"", stop);
    if (at == std::string::npos) at = dump.find("\"frame\":\"" + caption + "\"", stop);
    if (at == std::string::npos) return -1;
    std::smatch m;
    const std::string rest = dump.substr(at + caption.size() + 9);
    if (!std::regex_search(rest, m, std::regex("\"text\":\"([0-9]+)\""))) return -1;
    return std::stoi(m[1]);
}

int count(const std::string& s, const std::string& what) {
    int n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

// The baked sheets (at 1x) that hold the frames a dump shows, by their names.
std::set<std::string> sheetsShown(const std::string& dump) {
    static const std::map<std::string, std::string> sheetOf = [] {
        std::map<std::string, std::string> m;
        for (const auto& entry : fs::directory_iterator(VELMOTH_ASSET_DIR)) {
            const std::string name = entry.path().filename().string();
            if (!name.ends_with(".plist") || name.find("-hd") != std::string::npos) continue;
            moth::plist::ParseResult r = moth::plist::readFile(entry.path().string());
            const moth::plist::Value* frames = r.ok() ? r.value.find("frames") : nullptr;
            if (!frames || !frames->isDict()) continue;
            for (const auto& [frame, _] : frames->dict())
                m[frame] = name.substr(0, name.size() - 6);
        }
        return m;
    }();
    std::set<std::string> sheets;
    const std::regex frame("\"frame\":\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), frame);
         it != std::sregex_iterator(); ++it) {
        auto at = sheetOf.find((*it)[1]);
        sheets.insert(at == sheetOf.end() ? "(no sheet) " + (*it)[1].str() : at->second);
    }
    sheets.erase("(no sheet) btnReview_OFF.png"); // an image file of its own
    sheets.erase("(no sheet) btnReview_ON.png");
    return sheets;
}

class ArcadeFlow : public Session, public ::testing::WithParamInterface<Mode> {
protected:
    // The title comes at 4 s; the mode's fade ends a second after the tap, the entry animation
    // soon after. A standing player's life lasts 100 ticks, the "GameOver" banner 4 s more, so
    // the result is up by 125 s whichever way the run ends.
    std::string opening() const {
        return std::string("5 tap-frame btnArcade_OFF\n") + "5.5 tap-frame " + GetParam().button +
               "\n";
    }
};

TEST_P(ArcadeFlow, PlayPauseResumeResultTitleAndTheRecordOnRelaunch) {
    ASSERT_TRUE(haveAssets()) << "no baked assets in " << VELMOTH_ASSET_DIR;
    const Mode mode = GetParam();
    std::string script = opening() + dumpAt(9, "play") + "9.5 key down\n10 key down\n" +
                         "10.5 key left\n11 key down\n11.5 key right\n12 key down\n" +
                         "13 key pause\n" + dumpAt(13.5, "paused") + "14 tap-frame btnBack_OFF\n" +
                         dumpAt(14.5, "resumed") + dumpAt(125, "result") +
                         "125.5 tap-frame btnTitle_OFF\n" + dumpAt(127, "title");
    ASSERT_EQ(run(script), 0) << out();

    ASSERT_TRUE(hasClass(dump("play"), "GameLayer"));
    const std::string paused = dump("paused");
    EXPECT_NE(paused.find("\"paused\":true"), std::string::npos);
    EXPECT_TRUE(std::regex_search(
        paused,
        std::regex(R"("class":"StopLayer",[^{}]*"visible":true[^]*"frame":"btnBack_OFF")")));
    EXPECT_NE(dump("resumed").find("\"paused\":false"), std::string::npos);

    const std::string result = dump("result");
    ASSERT_TRUE(showsText(result, "Result")) << "no result screen by 125 s";
    const int score = resultValue(result, "Score"), depth = resultValue(result, "Depth");
    EXPECT_GE(score, 30) << "the down key dug nothing";
    EXPECT_TRUE(showsText(result, "--:--")) << "a lost run has no time";
    EXPECT_FALSE(showsText(result, "Bonus!"));
    const int news = (mode.scoreRecord ? 1 : 0) + (mode.distanceRecord && depth > 0 ? 1 : 0);
    EXPECT_EQ(count(result, "\"text\":\"New\""), news);
    EXPECT_TRUE(hasClass(dump("title"), "TitleLayer"));
    // Play, its pause board and its result show the blocks' sheet and play's own only: the
    // sheets the menus show are let go in play, and a run's end brings none back (each is
    // megabytes of pixels, decoded anew).
    const std::set<std::string> playSheets = {"Ground_Ground", "Human_Human"};
    for (const char* shown : {"play", "paused", "result"}) {
        const std::set<std::string> sheets = sheetsShown(dump(shown));
        EXPECT_TRUE(
            std::includes(playSheets.begin(), playSheets.end(), sheets.begin(), sheets.end()))
            << shown << " shows " << join({sheets.begin(), sheets.end()});
        EXPECT_TRUE(sheets.count("Ground_Ground") && sheets.count("Human_Human")) << shown;
    }

    // Title built, play started, pause, back, result, title again.
    EXPECT_EQ(commands(), (std::vector<std::string>{"stopAds", "showBannerBtm", "showIcon",
                                                    "stopAds", "showBannerBtm", "showInter",
                                                    "showIcon", "stopIcon", "showInter", "showIcon",
                                                    "stopAds", "showBannerBtm", "showIcon"}));
    const std::vector<std::string> sound = audio();
    EXPECT_TRUE(
        inOrder(sound, {"music-play bgm_title.mp3 loop", "effect se_select.mp3",
                        "effect se_select.mp3", "music-play bgm.mp3 loop", "effect se_break.mp3",
                        "music-pause", "effects-pause", "effect se_select.mp3", "music-resume",
                        "effect se_select.mp3", "effects-resume", "music-stop", "effect se_end.mp3",
                        "music-stop", "effect se_select.mp3", "music-play bgm_title.mp3 loop"}))
        << join(sound);
    // The pause and the resume are each one unbroken step.
    for (const std::vector<std::string>& step :
         {std::vector<std::string>{"music-pause", "effects-pause", "effect se_select.mp3"},
          {"music-resume", "effect se_select.mp3", "effects-resume"}}) {
        auto at = std::search(sound.begin(), sound.end(), step.begin(), step.end());
        EXPECT_NE(at, sound.end()) << step.front() << "\n" << join(sound);
    }

    moth::plist::Value saved = store();
    if (mode.scoreRecord) {
        EXPECT_EQ(saved.find(mode.scoreRecord)->asReal(), score);
    }
    if (mode.distanceRecord) {
        EXPECT_EQ(10 * saved.find(mode.distanceRecord)->asInt(), depth); // rows, shown as metres
    }
    EXPECT_EQ(saved.find("BestTime")->asReal(), 99999.0);
    // The coins the result shows are the coins added to the total (none owned before).
    EXPECT_EQ(saved.find("TotalCoinKey")->asReal(), resultValue(result, "coin"));

    // A second launch stands still until the life runs out: its score of 0 beats nothing, so
    // the record read back from the store stays and no "New" shows.
    ASSERT_EQ(run(opening() + dumpAt(125, "again")), 0) << out();
    const std::string again = dump("again");
    ASSERT_TRUE(showsText(again, "Result"));
    EXPECT_EQ(resultValue(again, "Score"), 0);
    EXPECT_EQ(count(again, "\"text\":\"New\""), 0);
    EXPECT_EQ(commands().size(), 7u) << "title, play, result";
    moth::plist::Value relaunched = store();
    if (mode.scoreRecord) {
        EXPECT_EQ(relaunched.find(mode.scoreRecord)->asReal(), score);
    }
    if (mode.distanceRecord) {
        EXPECT_EQ(10 * relaunched.find(mode.distanceRecord)->asInt(), depth);
    }
}

INSTANTIATE_TEST_SUITE_P(EachMode, ArcadeFlow, ::testing::ValuesIn(arcadeModes()),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                             std::string name = info.param.button;
                             return name.substr(3, name.size() - 7);
                         });

class ArcadeFinish : public Session {};
class ArcadeApp : public Session {};

// Straight down through the 500 m board: the clear ground dug, "Finish!", then the result with
// the run's time, the coin bonus of a cleared run and the mode's new record. The real 500 m
// board is laid with steel and hard blocks that stop a player who only digs down, so this run
// plays the baked assets with that board's steel and hard blocks taken out.
TEST_F(ArcadeFinish, FiveHundredMetresDugThroughShowTheTimeTheBonusAndTheRecord) {
    ASSERT_TRUE(haveAssets()) << "no baked assets in " << VELMOTH_ASSET_DIR;
    const fs::path assets = dir / "assets";
    fs::create_directories(assets);
    for (const fs::directory_entry& e : fs::directory_iterator(VELMOTH_ASSET_DIR))
        if (e.path().filename() != "LevelListCoin.plist")
            fs::create_symlink(e.path(), assets / e.path().filename());
    const std::string coin = readAll(fs::path(VELMOTH_ASSET_DIR) / "LevelListCoin.plist");
    ASSERT_FALSE(coin.empty());
    std::ofstream(assets / "LevelListCoin.plist") << std::regex_replace(
        coin, std::regex("(<key>num(Break|Hard)[0-9]+</key>\\s*<integer>)[0-9]+"), "$010");
    Script script;
    script.at(5, "tap-frame btnArcade_OFF").at(5.5, "tap-frame btnFiveHundred_OFF");
    for (double t = 9.5; t < 60; t += 0.25) script.at(t, "key down");
    for (int t = 20; t <= 70; ++t) script.at(t, dumpTo("at" + std::to_string(t)));
    ASSERT_EQ(run(script.str(), 1700000000, 7, "--assets '" + assets.string() + "'"), 0) << out();

    int finish = -1, result = -1;
    for (int t = 20; t <= 70; ++t) {
        const std::string d = dump("at" + std::to_string(t));
        if (finish < 0 && showsText(d, "Finish!")) finish = t;
        if (result < 0 && showsText(d, "Result")) result = t;
    }
    ASSERT_GT(finish, 0) << "no finish by 70 s";
    ASSERT_GT(result, finish);
    const std::string board = dump("at" + std::to_string(result + 1));
    std::smatch time;
    ASSERT_TRUE(
        std::regex_search(board, time, std::regex(R"re("text":"([0-9]{2}):([0-9]{2})")re")));
    // Timed from the end of the entry animation (after 9 s) to the clear ground's dig.
    const int seconds = std::stoi(time[1]) * 60 + std::stoi(time[2]);
    EXPECT_GT(seconds, 5);
    EXPECT_LT(seconds, finish - 9);
    EXPECT_TRUE(showsText(board, "Bonus!"));
    EXPECT_EQ(resultValue(board, "Depth"), 500); // 50 rows
    const int score = resultValue(board, "Score"), coins = resultValue(board, "coin");
    EXPECT_EQ(count(board, "\"text\":\"New\""), 1);
    EXPECT_GE(coins, 10);

    const moth::plist::Value saved = store();
    EXPECT_EQ(saved.find("BestFiveScore")->asReal(), score);
    EXPECT_EQ(saved.find("TotalCoinKey")->asReal(), coins);
    EXPECT_EQ(commands(),
              (std::vector<std::string>{"stopAds", "showBannerBtm", "showIcon", "stopAds",
                                        "showBannerBtm", "showInter", "showIcon"}));
    EXPECT_TRUE(inOrder(audio(), {"music-play bgm.mp3 loop", "effect se_break.mp3",
                                  "effect se_clearGround.mp3", "music-stop", "effect se_end.mp3"}))
        << join(audio());
}

// The sound toggle turned off on the title: play is silent, the pause plays nothing, its Back
// resumes only the paused effects; a second launch keeps the switch and starts no music until
// the toggle is turned on again.
TEST_F(ArcadeApp, SoundTurnedOffSilencesPlayAndStaysOffOnRelaunch) {
    ASSERT_TRUE(haveAssets()) << "no baked assets in " << VELMOTH_ASSET_DIR;
    ASSERT_EQ(run("5 tap-frame btnSound_ON\n6 tap-frame btnArcade_OFF\n"
                  "6.5 tap-frame btnInfinite_OFF\n10 key down\n10.5 key down\n11 key pause\n"
                  "12 tap-frame btnBack_OFF\n13 quit\n"),
              0)
        << out();
    EXPECT_EQ(audio(), (std::vector<std::string>{"music-play bgm_title.mp3 loop", "music-stop",
                                                 "effects-resume"}));
    EXPECT_FALSE(store().find("SoundKey")->asBool());

    ASSERT_EQ(run(dumpAt(5, "title") + "5.5 tap-frame btnSound_OFF\n6 quit\n"), 0) << out();
    EXPECT_TRUE(showsFrame(dump("title"), "btnSound_OFF"));
    EXPECT_EQ(audio(),
              (std::vector<std::string>{"music-play bgm_title.mp3 loop", "effect se_select.mp3"}));
    EXPECT_TRUE(store().find("SoundKey")->asBool());
}

// A minute in the background stops the run's clock: the run comes back on its pause dialog with
// the life as it was, and the run's end comes that minute later. Coming back asks for an
// advertisement.
TEST_F(ArcadeApp, AMinuteInTheBackgroundStopsTheLifeDrain) {
    ASSERT_TRUE(haveAssets()) << "no baked assets in " << VELMOTH_ASSET_DIR;
    ASSERT_EQ(run("5 tap-frame btnArcade_OFF\n5.5 tap-frame btnInfinite_OFF\n" +
                  dumpAt(10, "before") + "10.5 background\n70.5 foreground\n" +
                  dumpAt(71, "after") + "71.5 tap-frame btnBack_OFF\n" + dumpAt(125, "late") +
                  dumpAt(185, "result")),
              0)
        << out();
    auto life = [](const std::string& d) {
        std::smatch m;
        std::regex bar(R"re("class":"ProgressBar"[^{}]*"percentage":([0-9.]+))re");
        return std::regex_search(d, m, bar) ? std::stod(m[1]) : -1.0;
    };
    const double before = life(dump("before")), after = life(dump("after"));
    EXPECT_GT(before, 90);
    EXPECT_GE(after, before - 1) << "the life drained in the background";
    EXPECT_TRUE(showsText(dump("after"), "Pause") ||
                dump("after").find("btnBack_OFF") != std::string::npos);
    EXPECT_FALSE(showsText(dump("late"), "Result"));
    EXPECT_TRUE(showsText(dump("result"), "Result"));
    EXPECT_EQ(commands(), (std::vector<std::string>{"stopAds", "showBannerBtm", "showIcon",
                                                    "stopAds", "showBannerBtm", "showInter",
                                                    // the pause on return, the return, its Back
                                                    "showIcon", "showInter", "stopIcon",
                                                    // the result
                                                    "showInter", "showIcon"}));
    EXPECT_TRUE(inOrder(audio(), {"music-play bgm.mp3 loop", "music-pause", "music-resume",
                                  "music-stop", "effect se_end.mp3"}))
        << join(audio());
}

} // namespace
