// Story mode through the real binary, headless: from the title to the stage select, a stage dug
// to its clear ground with its stars saved and the next stage opened, failures that spend every
// life, the countdown to the free life and the life itself on later launches, and lives bought
// in the coin shop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "E2eSupport.h"

namespace {

using namespace e2e;

constexpr long long kEpoch = 1700000000;

// The title comes at 4 s; the stage select's fade is over by 6.5 s. The stage's goal board and
// star board lead into stage 1, whose entry animation is over by 12 s.
const std::string kToStageSelect = "5 tap-frame btnPuzzle_OFF\n";
Script intoStageOne() {
    Script s;
    s.at(5, "tap-frame btnPuzzle_OFF").at(7.6, "tap-frame stage_button00_OFF");
    return s.at(8.6, "tap-frame btnYes_OFF").at(9.6, "tap-frame btnYes_OFF");
}

// The values of the story result board in their order: depth, score, time, coins. They follow
// the unit "M" of the depth row.
std::vector<std::string> resultValues(const std::string& dump) {
    std::vector<std::string> values;
    std::size_t board = dump.find("\"class\":\"StoryStopLayer\"");
    if (board == std::string::npos) return values;
    std::size_t at = dump.find("\"text\":\"M\"", board);
    if (at == std::string::npos) return values;
    std::regex value(R"re("text":"([-0-9:]+)")re");
    for (std::sregex_iterator it(dump.begin() + long(at), dump.end(), value), end;
         it != end && values.size() < 4; ++it)
        values.push_back((*it)[1]);
    return values;
}

// The countdown's seconds, read from its "%02d'%02d" text on the no-life dialog; -1 if none.
int countdown(const std::string& dump) {
    std::smatch m;
    if (!std::regex_search(dump, m, std::regex(R"re("text":"([0-9]{2})'([0-9]{2})")re"))) return -1;
    return std::stoi(m[1]) * 60 + std::stoi(m[2]);
}

// The lives label of the stage select (tag 200).
std::string livesShown(const std::string& dump) {
    std::smatch m;
    std::regex lives(R"re("class":"BitmapLabel","tag":200,[^{}]*"text":"([0-9]+)")re");
    return std::regex_search(dump, m, lives) ? std::string(m[1]) : "";
}

// The play HUD's score read-out: the label after its "Score" caption.
std::string hudScore(const std::string& dump) {
    std::size_t at = dump.find("\"text\":\"Score\"");
    std::smatch m;
    if (at == std::string::npos) return "-1";
    const std::string rest = dump.substr(at + 14);
    return std::regex_search(rest, m, std::regex(R"re("text":"([^"]*)")re")) ? std::string(m[1])
                                                                             : "-1";
}

class StoryFlow : public Session {};

TEST_F(StoryFlow, StageOneDugToItsClearGroundEarnsItsStarsAndUnlocksStageTwo) {
    ASSERT_TRUE(haveAssets()) << "no baked assets in " << VELMOTH_ASSET_DIR;
    // Digging straight down never puts a block over the player; a pause halfway.
    Script script = intoStageOne();
    script.at(7, dumpTo("stages")).at(8, dumpTo("goal")).at(9, dumpTo("star"));
    // The "Start!" banner is over by 14 s: no move is taken under it.
    for (double t = 14; t < 60; t += 0.25)
        if (t < 15.5 || t > 16.7) script.at(t, "key down");
    script.at(15.7, "key pause").at(16, dumpTo("paused")).at(16.5, "tap-frame btnBack_OFF");
    // Next opens stage 2's goal board, No goes back to the result, Stage to the stage select,
    // whose stage 2 then starts through its own boards.
    script.at(62, dumpTo("result")).at(63, "tap-frame btnNext_OFF").at(63.5, dumpTo("next"));
    script.at(64, "tap-frame btnNo_OFF").at(64.5, dumpTo("again"));
    script.at(65, "tap-frame btnStage_OFF").at(68, dumpTo("after"));
    script.at(68.5, "tap-frame stage_button00_OFF").at(69.5, "tap-frame btnYes_OFF");
    script.at(70.5, "tap-frame btnYes_OFF").at(74, dumpTo("stage2"));
    ASSERT_EQ(run(script.str()), 0) << out();

    EXPECT_EQ(centresOf(dump("stages"), "stage_button_LOCK_OFF", "MenuItemSprite").size(), 98u);
    EXPECT_TRUE(showsFrame(dump("goal"), "bord_goal"));
    EXPECT_TRUE(showsFrame(dump("star"), "bord_clear"));
    const std::string paused = dump("paused");
    EXPECT_NE(paused.find("\"paused\":true"), std::string::npos);
    EXPECT_TRUE(showsFrame(paused, "btnStage_OFF"));
    EXPECT_EQ(centresOf(paused, "view_star02").size(), 3u);

    const std::string result = dump("result");
    ASSERT_TRUE(showsText(result, "Result")) << "stage 1 not finished by 62 s";
    const std::vector<std::string> values = resultValues(result);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0], "500"); // 50 rows of ten metres
    const int score = std::stoi(values[1]);
    const std::string time = values[2];
    ASSERT_TRUE(std::regex_match(time, std::regex("[0-9]{2}:[0-9]{2}"))) << time;
    const int seconds = std::stoi(time.substr(0, 2)) * 60 + std::stoi(time.substr(3));
    EXPECT_TRUE(showsFrame(result, "btnNext_OFF"));
    EXPECT_TRUE(showsFrame(result, "btnRetry_OFF"));
    // Stage 1 gives three stars within 30 s and 5700 points, two within 60 s and 3700.
    const int stars = seconds <= 30 && score >= 5700 ? 3 : seconds <= 60 && score >= 3700 ? 2 : 1;
    EXPECT_EQ(centresOf(result, "view_star01").size(), std::size_t(stars));

    const moth::plist::Value saved = store();
    EXPECT_EQ(stages().find("clear01")->asString(), std::to_string(stars));
    EXPECT_EQ(stages().find("clear02")->asString(), "0");
    EXPECT_EQ(saved.find("NumStarKey")->asInt(), stars);
    EXPECT_EQ(saved.find("LevelKey")->asInt(), 2);
    EXPECT_EQ(saved.find("LifeKey")->asInt(), 5) << "a clear spends no life";
    EXPECT_EQ(saved.find("TotalCoinKey")->asReal(), std::stod(values[3]));

    const std::string next = dump("next");
    EXPECT_TRUE(showsFrame(next, "bord_goal"));
    EXPECT_FALSE(showsFrame(next, "result"));
    EXPECT_NE(next.find("\"text\":\"Level\""), std::string::npos);
    EXPECT_TRUE(showsFrame(dump("again"), "result"));
    EXPECT_FALSE(showsFrame(dump("again"), "bord_goal"));

    // Back on the stage select: stage 1 shows its stars, stage 2 is open, the rest locked.
    const std::string after = dump("after");
    EXPECT_EQ(
        centresOf(after, "stage_button0" + std::to_string(stars) + "_OFF", "MenuItemSprite").size(),
        1u);
    EXPECT_EQ(centresOf(after, "stage_button00_OFF", "MenuItemSprite").size(), 1u);
    EXPECT_EQ(centresOf(after, "stage_button_LOCK_OFF", "MenuItemSprite").size(), 97u);
    const std::string stage2 = dump("stage2");
    EXPECT_TRUE(hasClass(stage2, "GameStoryLayer"));
    EXPECT_TRUE(std::regex_search(stage2, std::regex(R"re("text":"Level"[^]*"text":"2")re")));

    EXPECT_EQ(
        commands(),
        (std::vector<std::string>{
            "stopAds",   "showBannerBtm", "showIcon",                                   // title
            "stopAds",   "showBannerBtm", "showInter", "stopAds",      "showBannerBtm", // stages
            "showInter", "showIcon",      // goal board
            "stopAds",   "showBannerBtm", // play
            "showInter", "stopIcon",      // pause, back
            "showInter", "showIcon",      // result
            "stopAds",   "showBannerBtm", "showInter", "stopAds",      "showBannerBtm", // stages
            "showInter", "showIcon",      "stopAds",   "showBannerBtm"}));              // stage 2
    const std::vector<std::string> sound = audio();
    EXPECT_TRUE(inOrder(
        sound, {"music-play bgm_title.mp3 loop", "effect se_select.mp3", "effect se_select.mp3",
                "effect se_select.mp3", "effect se_select.mp3", "music-play bgm.mp3 loop",
                "effect se_break.mp3", "music-pause", "effects-pause", "effect se_select.mp3",
                "music-resume", "effect se_select.mp3", "effects-resume",
                "effect se_clearGround.mp3", "music-stop", "effect se_end.mp3",
                "effect findse_star.mp3", "music-stop", "effect se_select.mp3"}))
        << join(sound);
    EXPECT_EQ(std::count(sound.begin(), sound.end(), "effect findse_star.mp3"), stars);
}

TEST_F(StoryFlow, FailuresSpendEveryLifeAndTheFreeLifeComesBack300SecondsLater) {
    ASSERT_TRUE(haveAssets()) << "no baked assets in " << VELMOTH_ASSET_DIR;
    // Standing still, a stage is lost when the life has drained: its result is up 112 s after
    // the retry; five lives give five tries, the last result has no Retry.
    std::ostringstream script;
    script << intoStageOne().str();
    for (int i = 0; i < 5; ++i) {
        script << dumpAt(120 * i + 121, "fail" + std::to_string(i));
        if (i < 4) script << 120 * i + 125 << " tap-frame btnRetry_OFF\n";
    }
    script << "606 tap-frame btnStage_OFF\n610 tap-frame stage_button00_OFF\n"
           << dumpAt(611, "nolife");
    ASSERT_EQ(run(script.str()), 0) << out();

    for (int i = 0; i < 5; ++i) {
        const std::string fail = dump("fail" + std::to_string(i));
        ASSERT_TRUE(showsText(fail, "Result")) << i;
        EXPECT_TRUE(showsText(fail, "--:--")) << i;
        EXPECT_EQ(showsFrame(fail, "btnRetry_OFF"), i < 4) << i;
        EXPECT_TRUE(showsFrame(fail, "btnStage_OFF") && showsFrame(fail, "btnTitle_OFF")) << i;
        EXPECT_FALSE(showsFrame(fail, "btnNext_OFF")) << i;
    }
    moth::plist::Value saved = store();
    EXPECT_EQ(saved.find("LifeKey")->asInt(), 0);
    EXPECT_EQ(stages().find("clear01")->asString(), "0");
    EXPECT_EQ(saved.find("LevelKey")->asInt(), 1);
    // The last life went when the fifth result came up, between the fourth retry and 606 s.
    const double dead = saved.find("DeadKey")->asReal();
    EXPECT_GT(dead, kEpoch + 485.0);
    EXPECT_LT(dead, kEpoch + 606.0);

    // The no-life dialog shows the time left till the free life, counted from "DeadKey".
    const std::string nolife = dump("nolife");
    EXPECT_TRUE(showsFrame(nolife, "nolife_dialog"));
    const int left = countdown(nolife);
    EXPECT_LE(left, int(dead + 300 - (kEpoch + 606)));
    EXPECT_GE(left, int(dead + 300 - (kEpoch + 611)) - 1);
    EXPECT_EQ(livesShown(nolife), "0");
    const std::vector<std::string> sent = commands();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(sent.end() - 2, sent.end()),
              (std::vector<std::string>{"showIcon", "showInter"}));
    const std::string savedStore = readAll(dir / "data" / "store.plist");

    // A later launch 60 s before the free life: the countdown runs down on the stage select,
    // then the life comes back, the label shows it and the dialog closes.
    const long long before = static_cast<long long>(std::floor(dead)) + 300 - 66;
    ASSERT_EQ(run(kToStageSelect + "8 tap-frame stage_button00_OFF\n" + dumpAt(8.5, "counting") +
                      dumpAt(18.5, "later") + dumpAt(80, "refilled"),
                  before),
              0)
        << out();
    const int first = countdown(dump("counting")), later = countdown(dump("later"));
    EXPECT_GT(first, 50);
    EXPECT_LE(first, 61);
    EXPECT_EQ(later, first - 10);
    const std::string refilled = dump("refilled");
    EXPECT_EQ(livesShown(refilled), "1");
    EXPECT_FALSE(showsFrame(refilled, "nolife_dialog"));
    EXPECT_EQ(store().find("LifeKey")->asInt(), 1);

    // A launch that starts 300 s after "DeadKey" finds the life back at once, without a
    // countdown; only one life comes back, however long the wait.
    std::ofstream(dir / "data" / "store.plist", std::ios::binary) << savedStore;
    ASSERT_EQ(run(kToStageSelect + dumpAt(7, "back"), static_cast<long long>(dead) + 300 + 3600), 0)
        << out();
    EXPECT_EQ(livesShown(dump("back")), "1");
    EXPECT_EQ(countdown(dump("back")), -1);
    EXPECT_EQ(store().find("LifeKey")->asInt(), 1);
}

TEST_F(StoryFlow, RetryFromThePauseSpendsNoLifeAndTitleLeavesTheStage) {
    ASSERT_TRUE(haveAssets()) << "no baked assets in " << VELMOTH_ASSET_DIR;
    Script script = intoStageOne();
    // After the "Start!" banner: no move is taken under it.
    script.at(14, "key down").at(14.5, "key down").at(15, dumpTo("dug"));
    script.at(15.5, "key pause").at(16, "tap-frame btnRetry_OFF").at(19.5, dumpTo("retried"));
    script.at(20, "key pause").at(20.5, "tap-frame btnTitle_OFF").at(22.5, dumpTo("title"));
    ASSERT_EQ(run(script.str()), 0) << out();

    EXPECT_GT(std::stoi(hudScore(dump("dug"))), 0);
    const std::string retried = dump("retried");
    EXPECT_TRUE(hasClass(retried, "GameStoryLayer"));
    EXPECT_NE(retried.find("\"paused\":false"), std::string::npos);
    EXPECT_EQ(hudScore(retried), "0") << "a fresh run";
    EXPECT_TRUE(hasClass(dump("title"), "TitleLayer"));
    EXPECT_EQ(store().find("LifeKey")->asInt(), 5);
    EXPECT_EQ(stages().find("clear01")->asString(), "0");
    // Title, stage select, goal board, play; pause, the retried play; pause, title.
    EXPECT_EQ(commands(), (std::vector<std::string>{
                              "stopAds", "showBannerBtm", "showIcon", "stopAds", "showBannerBtm",
                              "showInter", "stopAds", "showBannerBtm", "showInter", "showIcon",
                              "stopAds", "showBannerBtm", "showInter", "stopAds", "showBannerBtm",
                              "showInter", "stopAds", "showBannerBtm", "showIcon"}));
}

TEST_F(StoryFlow, TheCoinShopSellsLivesAndRefusesWhatTheCoinsDoNotCover) {
    ASSERT_TRUE(haveAssets()) << "no baked assets in " << VELMOTH_ASSET_DIR;
    // A first launch writes the store; the player then owns 120 coins.
    const std::string toShop = kToStageSelect + "7 tap-frame btnShop_OFF\n";
    ASSERT_EQ(run(toShop + dumpAt(8, "shop")), 0) << out();
    moth::plist::Value saved = store();
    saved.dict()["TotalCoinKey"] = moth::plist::Value(120.0);
    ASSERT_TRUE(moth::plist::writeFile(path("data/store.plist"), saved));

    // The offers from the top: 5 lives for 50 coins, 10 for 90.
    std::vector<std::pair<double, double>> offers =
        centresOf(dump("shop"), "btnBuy_OFF", "MenuItemSprite");
    ASSERT_EQ(offers.size(), 4u);
    std::sort(offers.begin(), offers.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    auto tap = [](double t, std::pair<double, double> at) {
        std::ostringstream s;
        s << t << " tap " << at.first << " " << at.second << "\n";
        return s.str();
    };
    ASSERT_EQ(run(toShop + tap(8, offers[0]) + dumpAt(8.5, "confirm") + "9 tap-frame btnYes_OFF\n" +
                  dumpAt(9.5, "bought") + dumpAt(12, "idle") + tap(12.5, offers[1]) +
                  dumpAt(13, "lack") + "13.5 tap-frame btnOK_OFF\n" + "14 tap-frame btnBack_OFF\n" +
                  dumpAt(14.5, "stages")),
              0)
        << out();
    EXPECT_TRUE(showsFrame(dump("confirm"), "shop_dialog"));
    const std::string bought = dump("bought");
    EXPECT_TRUE(showsFrame(bought, "shop_afterbuy"));
    EXPECT_TRUE(showsText(bought, "10")) << "lives";
    EXPECT_TRUE(showsText(bought, "70")) << "coins";
    EXPECT_FALSE(showsFrame(dump("idle"), "shop_afterbuy"));
    EXPECT_TRUE(showsFrame(dump("lack"), "shop_lackofcoins"));
    EXPECT_EQ(livesShown(dump("stages")), "10");
    EXPECT_TRUE(showsText(dump("stages"), "70"));
    saved = store();
    EXPECT_EQ(saved.find("LifeKey")->asInt(), 10);
    EXPECT_EQ(saved.find("TotalCoinKey")->asReal(), 70.0);
    EXPECT_EQ(commands().back(), "showBannerBtm") << "back on the stage select";
}

} // namespace
