// Keys on the real binary, headless and scripted: a held direction repeats at the game's pace,
// the pause key pauses and resumes, a whole 500 m run is started, played and left with keys
// alone, and a data folder that cannot be written says so on the title.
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
    if (!haveAssets()) GTEST_SKIP();
    struct Case {
        const char* name;
        std::string keys;
        int least, most; // rows dug
    };
    const Case cases[] = {
        {"one press", "3.5 key down\n", 1, 1},
        {"a press held for 0.1 s", "3.5 key-down down\n3.6 key-up down\n", 1, 1},
        {"held for 2 s", "3.5 key-down down\n5.5 key-up down\n", 4, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "data");
        ASSERT_EQ(run(c.keys + dumpAt(6.5, "after"), 1700000000, 7, "--start-arcade 1"), 0)
            << out();
        const int depth = depthIn(dump("after"));
        EXPECT_GE(depth, c.least);
        EXPECT_LE(depth, c.most);
    }
}

TEST_F(KeysE2E, ThePauseKeyPausesAndPressedAgainResumes) {
    if (!haveAssets()) GTEST_SKIP();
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

TEST_F(KeysE2E, AWhole500mRunIsStartedPlayedAndLeftWithKeysAlone) {
    if (!haveAssets()) GTEST_SKIP();
    const std::string script = keysFrom(6, titleToFiveHundred()) + dumpAt(11, "play") +
                               "12 key-down down\n40 key-up down\n" + dumpAt(40.1, "result") +
                               keysFrom(40.2, resultToTitle()) + dumpAt(44, "end");
    ASSERT_EQ(run(script), 0) << out();
    EXPECT_TRUE(hasClass(dump("play"), "GameLayer"));
    EXPECT_EQ(depthIn(dump("play")), 0);
    const std::string result = dump("result");
    EXPECT_TRUE(showsFrame(result, "btnTitle_OFF")) << "no result board";
    EXPECT_GE(depthIn(result), 50); // the whole board, dug by holding one key
    EXPECT_TRUE(hasClass(dump("end"), "TitleLayer"));
    EXPECT_FALSE(hasClass(dump("end"), "GameLayer"));
    // The run counted: its depth is the 500 m mode's record now.
    EXPECT_GE(store().find("BestFiveScore")->asInt(), 1);
}

TEST_F(KeysE2E, AFolderThatCannotBeWrittenIsSaidOnTheTitleAndTheGamePlays) {
    if (!haveAssets()) GTEST_SKIP();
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
