// The velmoth command line: every flag, checked before anything starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct Options {
    std::string dataDir;  // empty: SDL's preference directory
    std::string assetDir; // empty: next to the binary, then the install prefix
    // Window 320 N x 480 N; none: the largest 2:3 window that fits the screen (headless: 2).
    std::optional<int> scale;
    std::optional<std::pair<int, int>> size; // --size: window width and height in pixels
    bool fullscreen = false;
    bool mute = false;
    std::optional<std::uint32_t> seed;
    bool headless = false;
    std::optional<double> epoch; // headless: start of the virtual wall clock
    std::string scriptFile;
    std::string recordFile;
    std::string commandsLog;
    std::string audioLog;
    std::optional<int> startArcade; // debug only
    std::string timingLog;          // benchmarks: when each frame was shown
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    Options options;
    std::string error; // empty when the command line is good
};

ParsedOptions parseOptions(const std::vector<std::string>& args);
std::string usageText();
