// The window's place between runs: written and read back, damage refused, and a place brought
// onto the screens present (a screen unplugged, a smaller one, a window too large or too small).
#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.h"
#include "WindowPlacement.h"

namespace {

// The file holds x, y, width, height and a 0 or 1 for fullscreen, in that order. A failed read
// returns false and must leave the caller's placement untouched, so that defaults set beforehand
// survive.
TEST(WindowPlacement, WrittenAndReadBackDamageRefused) {
    fixtures::TempDir dir("placement");
    const std::string file = dir.file("window.txt");
    WindowPlacement none;
    EXPECT_FALSE(WindowPlacement::read(file, none)) << "no file yet: a first start";

    const WindowPlacement kept{120, 80, 400, 600, true};
    ASSERT_TRUE(kept.write(file));
    WindowPlacement back;
    ASSERT_TRUE(WindowPlacement::read(file, back));
    EXPECT_EQ(back.x, 120);
    EXPECT_EQ(back.y, 80);
    EXPECT_EQ(back.w, 400);
    EXPECT_EQ(back.h, 600);
    EXPECT_TRUE(back.fullscreen);

    // Each string breaks one rule: nothing there, too few fields, a negative width, no numbers, a
    // fullscreen flag that is neither 0 nor 1, a width beyond reason.
    for (const char* damaged :
         {"", "1 2 3", "1 2 -3 4 0", "a b c d e", "0 0 400 600 7", "0 0 999999999 600 0"}) {
        SCOPED_TRACE(damaged);
        std::ofstream(file, std::ios::trunc) << damaged;
        // Filled with known values so that a read which stores fields before it has checked the
        // whole line shows up in w.
        WindowPlacement p{1, 2, 3, 4, false};
        EXPECT_FALSE(WindowPlacement::read(file, p));
        EXPECT_EQ(p.w, 3) << "left as it was";
    }
}

TEST(WindowPlacement, BroughtOntoTheScreensPresent) {
    const ScreenArea laptop{0, 0, 1366, 740};
    const ScreenArea right{1366, 0, 1920, 1050};
    struct Case {
        const char* name;
        WindowPlacement in;
        std::vector<ScreenArea> screens;
        WindowPlacement out;
    };
    // The second case spans x 1300 to 1940, 66 on the laptop and 574 on the right screen, so it
    // moves to 1366, and y drops to 1050 - 960 = 90. With its screen gone, x becomes 1366 - 640 =
    // 726. The minimum of 320 x 480 yields to a smaller screen.
    const Case cases[] = {
        {"on its screen: as it was", {100, 50, 400, 600}, {laptop, right}, {100, 50, 400, 600}},
        {"mostly on the second", {1300, 100, 640, 960}, {laptop, right}, {1366, 90, 640, 960}},
        {"its screen gone", {2000, 100, 640, 960}, {laptop}, {726, 0, 640, 740}},
        {"taller than the screen", {0, 0, 500, 1200}, {laptop}, {0, 0, 500, 740}},
        {"too small to read", {10, 10, 100, 120}, {laptop}, {10, 10, 320, 480}},
        {"off the top left", {-500, -300, 400, 600}, {laptop}, {0, 0, 400, 600}},
        {"a screen smaller than the minimum",
         {0, 0, 100, 100},
         {{0, 0, 300, 400}},
         {0, 0, 300, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowPlacement p = c.in;
        ASSERT_TRUE(p.clampTo(c.screens));
        EXPECT_EQ(p.x, c.out.x);
        EXPECT_EQ(p.y, c.out.y);
        EXPECT_EQ(p.w, c.out.w);
        EXPECT_EQ(p.h, c.out.h);
    }
    WindowPlacement p;
    EXPECT_FALSE(p.clampTo({})) << "no screen at all";
}

} // namespace
