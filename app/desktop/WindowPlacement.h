// Where the window was and how large, kept in the data folder between runs ("window.txt": x y
// width height fullscreen), and brought back onto the screens present when read.
#pragma once

#include <string>
#include <vector>

struct ScreenArea {
    int x = 0, y = 0, w = 0, h = 0;
};

struct WindowPlacement {
    // The window when last not fullscreen: its client area's place and size (window units).
    int x = 0, y = 0, w = 0, h = 0;
    bool fullscreen = false;

    // The smallest window kept: below it the game's small print cannot be read.
    static constexpr int kMinWidth = 320, kMinHeight = 480;

    // False when there is no file, or it does not read as a placement (then said once on
    // stderr, and the window is fitted as on a first start).
    static bool read(const std::string& path, WindowPlacement& out);
    bool write(const std::string& path) const;

    // The placement moved and shrunk as little as it takes to lie on one of `screens` (the one
    // it overlaps most, else the first), no smaller than the minimum the screen allows. False
    // when there is no screen at all.
    bool clampTo(const std::vector<ScreenArea>& screens);
};
