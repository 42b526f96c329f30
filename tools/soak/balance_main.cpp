// tools/soak balance: plays seeded runs of one arcade mode or story stage with the naive or
// the skilled bot and prints one tab-separated line per run, for scripts/balance.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "BalanceBot.h"

namespace fs = std::filesystem;

namespace {

// Returns 2 so that main can return the call directly as its exit status; --help passes null,
// which drops the reason line but still ends with 2.
int usage(const char* why) {
    if (why) std::cerr << "balance: " << why << "\n";
    std::cerr
        << "usage: balance --assets DIR (--mode 0..3 | --stage 1..99) --bot naive|masher|skilled\n"
           "               [--seed N] [--runs K]\n"
           "  prints: bot mode stage seed cleared end seconds life score coins depth "
           "stars\n";
    return 2;
}

// The whole string must be one number: "12x" stops at the x and an empty string converts nothing,
// so both are refused. The out parameter is written even on refusal, so use it only after true.
bool whole(const char* s, long low, long high, long& out) {
    char* end = nullptr;
    out = std::strtol(s, &end, 10);
    return end != s && *end == '\0' && out >= low && out <= high;
}

} // namespace

int main(int argc, char** argv) {
    BalanceOptions opt;
    std::string bot;
    long value = 0, runs = 1, seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") return usage(nullptr);
        // Every option past this point takes a value, which is why --help is matched first.
        if (i + 1 >= argc) return usage(("missing value after " + a).c_str());
        const char* v = argv[++i];
        if (a == "--assets") {
            opt.assetDir = v;
        } else if (a == "--mode" && whole(v, 0, 3, value)) {
            opt.mode = static_cast<int>(value);
        } else if (a == "--stage" && whole(v, 1, 99, value)) {
            // Mode 4 marks a story stage. The last of --mode and --stage wins: "--stage 5 --mode
            // 2" plays mode 2.
            opt.mode = 4;
            opt.stage = static_cast<int>(value);
        } else if (a == "--bot" && (std::string(v) == "naive" || std::string(v) == "masher" ||
                                    std::string(v) == "skilled")) {
            bot = v;
            opt.bot = bot == "skilled"  ? BalanceOptions::Bot::Skilled
                      : bot == "masher" ? BalanceOptions::Bot::Masher
                                        : BalanceOptions::Bot::Naive;
        } else if (a == "--seed" && whole(v, 0, 0xffffffffL, value)) {
            seed = value;
        } else if (a == "--runs" && whole(v, 1, 100000, value)) {
            runs = value;
        } else {
            // Out-of-range values land here too, since the range test is part of each branch's
            // condition.
            return usage(("bad option " + a + " " + v).c_str());
        }
    }
    if (opt.assetDir.empty() || bot.empty()) return usage("--assets and --bot are needed");

    std::error_code ec;
    // The process id keeps balance processes running side by side out of each other's directory.
    const fs::path scratch =
        fs::temp_directory_path() / ("velmoth-balance-" + std::to_string(::getpid()));
    for (long k = 0; k < runs; ++k) {
        // Emptied before each run so that files written there by one run cannot influence the
        // next.
        fs::remove_all(scratch, ec);
        fs::create_directories(scratch, ec);
        opt.writableDir = scratch.string();
        // Seed 7 with 3 runs plays 7, 8 and 9; past 4294967295 the cast wraps to 0.
        opt.seed = static_cast<std::uint32_t>(seed + k);
        const BalanceResult r = BalanceBot(opt).run();
        // The column order must match the one usage prints; stage is 0 outside mode 4.
        std::printf("%s\t%d\t%d\t%u\t%d\t%s\t%.2f\t%d\t%d\t%d\t%d\t%d\n", bot.c_str(), opt.mode,
                    opt.mode == 4 ? opt.stage : 0, opt.seed, r.cleared ? 1 : 0, r.end.c_str(),
                    r.seconds, r.life, r.score, r.coins, r.depth, r.stars);
        // Flushed per run so that a piped reader gets each line at once.
        std::fflush(stdout);
    }
    fs::remove_all(scratch, ec);
    return 0;
}
