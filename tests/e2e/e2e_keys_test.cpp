// Keys on the real binary, headless and scripted: a held direction repeats at the game's pace,
// the pause key pauses and resumes, a 500 m run is started and played with keys alone, Tab
// reaches the word-find's buttons, and a data folder that cannot be written says so on the title.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "E2eSupport.h"
#include "KeyboardRoute.h"

namespace {

using namespace e2e;

// The HUD's depth read-out: the text after the "Depth" caption.
int depthIn(const std::string& dump) {
    std::smatch m;
    if (!std::regex_search(dump, m, std::regex("\"text\":\"Depth\".*?\"text\":\"([0-9]+)\"")))
        return -1;
    return std::stoi(m[1]);
}

std::string keysFrom(double start, const std::vector<std::string>& keys, double gap = 0.3) {
    std::ostringstream s;
    for (std::size_t i = 0; i < keys.size(); ++i)
        s << start + gap * double(i) << " key " << keys[i] << "\n";
    return s.str();
}

class KeysE2E : public Session {};

TEST_F(KeysE2E, AHeldDirectionRepeatsWhereAPressMovesOnce) {
    ASSERT_TRUE(haveAssets()) << "no baked assets in " << VELMOTH_ASSET_DIR;
    auto depthAfter = [&](const std::string& keys) {
        fs::remove_all(dir / "data");
        EXPECT_EQ(run(keys + dumpAt(8.0, "after"), 1700000000, 7, "--start-arcade 0"), 0) << out();
        return depthIn(dump("after"));
    };
    // After the "Start!" banner: no move is taken under it.
    const int press = depthAfter("5.0 key down\n");
    EXPECT_GE(press, 1);
    // A short press is one press, however long the key stays down under the hold delay.
    EXPECT_EQ(depthAfter("5.0 key-down down\n5.1 key-up down\n"), press);
    // Held for 2 s, it digs on as the miner lands.
    EXPECT_GE(depthAfter("5.0 key-down down\n7.0 key-up down\n"), press + 3);
    // The mouse on the on-screen down button (its centre at 160, 98): a click is one press,
    // held it repeats the same way.
    EXPECT_EQ(depthAfter("5.0 down 160 98\n5.05 up 160 98\n"), press);
    EXPECT_GE(depthAfter("5.0 down 160 98\n7.0 up 160 98\n"), press + 3);
}

TEST_F(KeysE2E, ThePauseKeyPausesAndPressedAgainResumes) {
    ASSERT_TRUE(haveAssets()) << "no baked assets in " << VELMOTH_ASSET_DIR;
    ASSERT_EQ(
        run("4 key pause\n" + dumpAt(4.3, "paused") + "4.5 key pause\n" + dumpAt(4.8, "resumed"),
            1700000000, 7, "--start-arcade 0"),
        0)
        << out();
    const std::string paused = dump("paused"), resumed = dump("resumed");
    EXPECT_NE(paused.find("\"paused\":true"), std::string::npos);
    EXPECT_TRUE(showsFrame(paused, "btnBack_OFF")) << "the pause dialog is not shown";
    EXPECT_NE(resumed.find("\"paused\":false"), std::string::npos);
    EXPECT_TRUE(showsFrame(resumed, "btnPause_OFF"));
}

TEST_F(KeysE2E, A500mRunIsStartedAndPlayedWithKeysAlone) {
    ASSERT_TRUE(haveAssets()) << "no baked assets in " << VELMOTH_ASSET_DIR;
    const std::string script = keysFrom(6, titleToFiveHundred()) + dumpAt(11, "play") +
                               "12 key-down down\n20 key-up down\n" + dumpAt(20.1, "dug") +
                               "20.5 key pause\n21 key down\n" + dumpAt(21.2, "paused");
    ASSERT_EQ(run(script), 0) << out();
    EXPECT_TRUE(hasClass(dump("play"), "GameLayer"));
    EXPECT_EQ(depthIn(dump("play")), 0);
    EXPECT_GE(depthIn(dump("dug")), 5); // dug by holding one key
    // Paused, the arrows walk the pause dialog: one of its buttons holds the focus.
    const std::string paused = dump("paused");
    EXPECT_NE(paused.find("\"paused\":true"), std::string::npos);
    EXPECT_NE(paused.find("\"focused\":true"), std::string::npos);
}

// The whole run in virtual time: started from the title, dug as a person with only the keys
// would (hold Down, step aside now and then) until it ends on its result board, then back to
// the title through the board's buttons.
TEST_F(KeysE2E, AWhole500mRunIsPlayedToItsEndAndLeftForTheTitleWithKeysAlone) {
    ASSERT_TRUE(haveAssets()) << "no baked assets in " << VELMOTH_ASSET_DIR;
    std::ostringstream script;
    script << keysFrom(6, titleToFiveHundred()) << dumpAt(11, "play");
    // Stuck for good, the life gauge (100, a point a second) ends the run well before 170 s.
    int side = 0;
    for (double t = 12; t < 165; t += 4.5) {
        script << t << " key-down down\n" << t + 4 << " key-up down\n";
        script << t + 4.2 << " key " << (++side / 2 % 2 ? "left" : "right") << "\n";
    }
    script << dumpAt(170, "result") << "170.5 key down\n171 key right\n"
           << dumpAt(171.5, "chosen") << "172 key enter\n"
           << dumpAt(174, "title");
    ASSERT_EQ(run(script.str()), 0) << out();
    EXPECT_TRUE(hasClass(dump("play"), "GameLayer"));
    const std::string result = dump("result");
    EXPECT_TRUE(showsText(result, "Result")) << "the run did not end on its result board";
    EXPECT_GE(depthIn(result), 50) << "hardly dug";
    EXPECT_NE(dump("chosen").find("\"frame\":\"btnTitle_OFF\",\"focused\":true"),
              std::string::npos);
    EXPECT_TRUE(hasClass(dump("title"), "TitleLayer"));
    EXPECT_FALSE(hasClass(dump("title"), "GameLayer"));
}

// In the word-find the arrows walk the grid's cursor, so Tab is how keys reach its buttons.
TEST_F(KeysE2E, TabReachesTheWordFindsHintAndHelpWhereTheArrowsBelongToTheGrid) {
    ASSERT_TRUE(haveAssets()) << "no baked assets in " << VELMOTH_ASSET_DIR;
    auto focusedOn = [](const std::string& dump, const std::string& frame) {
        return dump.find("\"frame\":\"" + frame + "\",\"focused\":true") != std::string::npos;
    };
    std::ostringstream script;
    script << "5 tap-frame btnMinigame_OFF\n5.5 tap-frame findbtnFour_OFF\n"
           << "12 key tab\n"
           << dumpAt(12.2, "hint_focused") << "12.4 key enter\n"
           << dumpAt(12.6, "hinted") << "13 key right\n"
           << dumpAt(13.2, "grid") << "13.4 key shift-tab\n13.5 key shift-tab\n"
           << dumpAt(13.6, "help_focused") << "13.8 key enter\n"
           << dumpAt(14.5, "help") << "15 down 160 240\n15.1 up 160 240\n16 tap-frame btnHelp_OFF\n"
           << dumpAt(16.5, "help_by_touch");
    ASSERT_EQ(run(script.str()), 0) << out();
    EXPECT_TRUE(focusedOn(dump("hint_focused"), "findbtnHint_OFF"));
    EXPECT_FALSE(showsText(dump("hint_focused"), "+5s"));
    EXPECT_TRUE(showsText(dump("hinted"), "+5s")) << "Enter pressed the focused hint";
    // An arrow goes back to the grid and the focus mark leaves the buttons.
    EXPECT_EQ(dump("grid").find("\"focused\":true"), std::string::npos);
    // Backwards, round from the end: help sits before the last button.
    EXPECT_TRUE(focusedOn(dump("help_focused"), "btnHelp_OFF"));
    EXPECT_TRUE(showsFrame(dump("help"), "findhelp00")) << "Enter opened the help";
    // The help board speaks of taps: on keys, the keys are named under it; after a finger
    // closed it (a press and release), not.
    const std::string keysLine = "Arrows, Enter: trace    Tab: buttons";
    EXPECT_TRUE(showsText(dump("help"), keysLine));
    EXPECT_TRUE(showsFrame(dump("help_by_touch"), "findhelp00"));
    EXPECT_FALSE(showsText(dump("help_by_touch"), keysLine));
}

TEST_F(KeysE2E, AFolderThatCannotBeWrittenIsSaidOnTheTitleAndTheGamePlays) {
    ASSERT_TRUE(haveAssets()) << "no baked assets in " << VELMOTH_ASSET_DIR;
    std::ofstream(dir / "in-the-way") << "a file where the data folder should be";
    const std::string script = dumpAt(5, "title") + "5.2 tap-frame btnArcade_OFF\n" +
                               "6.5 tap-frame btnTimeAttack_OFF\n" + dumpAt(9, "play");
    ASSERT_EQ(run(script, 1700000000, 7, "--data-dir '" + path("in-the-way/velmoth") + "'"), 0)
        << out();
    EXPECT_TRUE(showsText(dump("title"), "Progress is not being saved: Not a directory"))
        << dump("title");
    EXPECT_TRUE(hasClass(dump("play"), "GameLayer"));
    EXPECT_NE(out().find("cannot create the data directory"), std::string::npos) << out();
}

} // namespace
