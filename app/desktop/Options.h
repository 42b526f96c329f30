// The velmoth command line: every flag, checked before anything starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Options {
    std::string dataDir;  // empty: SDL's preference directory
    std::string assetDir; // empty: next to the binary, then the install prefix
    int scale = 2;        // window 320 N x 480 N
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
