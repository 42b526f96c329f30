// Arcade play through the real binary, headless: the debug start opens the play scene, the
// down key digs (the break cue sounds, the score grows) and a screenshot shows the board.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "E2eSupport.h"

namespace {

using namespace e2e;

// The text of the score label: the second "score.fnt" read-out of the HUD's dump.
int scoreIn(const std::string& dump) {
    std::size_t hud = dump.find("\"class\":\"GameHUD\"");
    if (hud == std::string::npos) return -1;
    std::regex label("\"text\":\"([0-9]+)\"");
    std::sregex_iterator it(dump.begin() + long(hud), dump.end(), label), end;
    // Read-outs in their order: depth, score.
    if (it == end || ++it == end) return -1;
    return std::stoi((*it)[1]);
}

class VelmothPlay : public Session {};

TEST_F(VelmothPlay, StartArcadeDigsWithTheDownKey) {
    ASSERT_TRUE(haveAssets());
    // After the "Start!" banner: no move is taken under it.
    ASSERT_EQ(run(dumpAt(4.9, "before") + "5.0 key down\n" + dumpAt(5.3, "after") +
                      "5.4 screenshot " + path("play.png") + "\n",
                  1700000000, 5, "--start-arcade 1"),
              0)
        << out();

    const std::string before = dump("before"), after = dump("after");
    EXPECT_NE(before.find("\"class\":\"GameLayer\""), std::string::npos);
    EXPECT_NE(before.find("\"class\":\"PlayerSprite\""), std::string::npos);
    EXPECT_NE(before.find("\"class\":\"GRSprite\""), std::string::npos);
    EXPECT_EQ(scoreIn(before), 0);
    EXPECT_GE(scoreIn(after), 30);
    const std::string audio = readAll(dir / "audio.log");
    EXPECT_NE(audio.find("bgm.mp3"), std::string::npos);
    EXPECT_NE(audio.find("se_break.mp3"), std::string::npos);
    EXPECT_GT(fs::file_size(dir / "play.png"), 1000u);
}

// A fresh save teaches the first run with coach marks; once done they never come back.
TEST_F(VelmothPlay, AFreshSaveShowsTheCoachMarksOnceAndNeverAgain) {
    ASSERT_TRUE(haveAssets());
    const char* marks[] = {"Tap to dig", "Walk round steel", "Same colours clear together",
                           "Down arrow to dig", "Left/Right arrows: walk round steel"};
    auto anyMark = [&](const std::string& dump) {
        for (const char* m : marks)
            if (showsText(dump, m)) return true;
        return false;
    };
    // Under the "Start!" banner no mark shows; after it, one does until it is done.
    ASSERT_EQ(run(dumpAt(3.8, "banner") + dumpAt(4.9, "first") +
                      "5 key left\n5.5 key right\n6 key down\n6.5 key down\n" + dumpAt(7.5, "done"),
                  1700000000, 5, "--start-arcade 1"),
              0)
        << out();
    EXPECT_FALSE(anyMark(dump("banner")));
    EXPECT_TRUE(showsText(dump("first"), "Tap to dig") ||
                showsText(dump("first"), "Walk round steel"));
    EXPECT_FALSE(showsText(dump("done"), "Tap to dig"));
    EXPECT_FALSE(showsText(dump("done"), "Down arrow to dig"));

    // The second run on the same save: none, before or after a move.
    ASSERT_EQ(run(dumpAt(4.9, "again") + "5 key down\n" + dumpAt(6, "again-dug"), 1700000000, 6,
                  "--start-arcade 2"),
              0)
        << out();
    EXPECT_FALSE(anyMark(dump("again")));
    EXPECT_FALSE(anyMark(dump("again-dug")));
}

// The run's blocks in a dump: every block sprite's cell tag, frame and visibility, in order.
std::vector<std::string> runBlocks(const std::string& dump) {
    std::vector<std::string> blocks;
    const std::regex block(
        "\"class\":\"GRSprite\",\"tag\":(-?[0-9]+),[^{}]*\"visible\":(true|false),"
        "[^{}]*\"frame\":\"([^\"]*)\"");
    for (std::sregex_iterator it(dump.begin(), dump.end(), block), end; it != end; ++it)
        blocks.push_back((*it)[1].str() + " " + (*it)[3].str() + " " + (*it)[2].str());
    return blocks;
}

// How many block pictures (the run's or the ground shown under them) stand on screen.
int groundShown(const std::string& dump, double height) {
    int n = 0;
    const std::regex picture("\"class\":\"(GRSprite|Sprite)\",[^{}]*\"worldY\":([-0-9.e]+),[^{}]*"
                             "\"visible\":true,[^{}]*\"frame\":\"[a-z]+[0-9][0-9]\"");
    for (std::sregex_iterator it(dump.begin(), dump.end(), picture), end; it != end; ++it) {
        const double y = std::stod((*it)[2]);
        n += y > 0 && y < height;
    }
    return n;
}

// The same script on a 2:3 and a 4:9 screen digs the same board to the same score: only the
// view differs (more ground under the miner, the buttons still at the bottom).
TEST_F(VelmothPlay, ATallerScreenDigsTheSameRun) {
    ASSERT_TRUE(haveAssets());
    Script s;
    s.at(5, "tap-frame btnArcade_OFF").at(5.5, "tap-frame btnTimeAttack_OFF");
    const char* keys[] = {"down", "down", "left", "down", "down",  "right", "down", "down",
                          "down", "left", "down", "down", "right", "down",  "down", "down"};
    double t = 10;
    for (const char* k : keys) s.at(t += 0.5, std::string("key ") + k);
    s.at(13, dumpTo("mid")).at(22, dumpTo("end"));
    struct Shape {
        const char* size;
        double height;
        std::string mid, end;
    } shapes[] = {{"640x960", 480, {}, {}}, {"640x1440", 720, {}, {}}};
    for (Shape& shape : shapes) {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        ASSERT_EQ(run(s.str(), 1700000000, 9, std::string("--size ") + shape.size), 0) << out();
        shape.mid = dump("mid");
        shape.end = dump("end");
    }
    const Shape &low = shapes[0], &tall = shapes[1];
    for (const auto& [a, b] : {std::pair{&low.mid, &tall.mid}, std::pair{&low.end, &tall.end}}) {
        ASSERT_FALSE(runBlocks(*a).empty());
        EXPECT_EQ(runBlocks(*a), runBlocks(*b));
        EXPECT_EQ(scoreIn(*a), scoreIn(*b));
    }
    EXPECT_GT(scoreIn(low.end), 0);
    // The taller screen shows more ground, and the buttons keep their place at the bottom.
    EXPECT_GT(groundShown(tall.end, tall.height), groundShown(low.end, low.height) + 8 * 4);
    const auto lowDown = centresOf(low.end, "btnDown_OFF", "MenuItemSprite");
    const auto tallDown = centresOf(tall.end, "btnDown_OFF", "MenuItemSprite");
    ASSERT_EQ(lowDown.size(), 1u);
    ASSERT_EQ(tallDown.size(), 1u);
    EXPECT_EQ(lowDown[0], tallDown[0]);
}

} // namespace
