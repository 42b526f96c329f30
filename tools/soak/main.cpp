// tools/soak: plays the game headless with the soak bot, one seeded session after another,
// and stops at the first broken invariant with its seed, frame and a replay script.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "SoakBot.h"

namespace fs = std::filesystem;

namespace {

// Without --focus, session k takes entry k modulo the 18 here, so the order decides what a short
// soak covers. The empty first entry means no preference and is printed as "any".
const char* const kFocuses[] = {"",          "arcade0",   "arcade1",   "arcade2",   "arcade3",
                                "story",     "findgame",  "findgame0", "findgame1", "findgame2",
                                "findgame3", "findgame4", "findgame5", "findgame6", "findgame7",
                                "findgame8", "findgame9", "menus"};

// Exit code 2 marks a command line that was not run, apart from the 1 that main returns for a
// broken invariant.
int usage(const char* why) {
    if (why) std::cerr << "soak: " << why << "\n";
    std::cerr
        << "usage: soak --assets DIR [--seed N] [--seconds S | --hours H] [--focus F]\n"
           "            [--out DIR]\n"
           "  --seed N     first seed (default 1); session k plays seed N + k\n"
           "  --seconds S  simulated seconds per session (default 600)\n"
           "  --sessions K number of sessions (default: one per focus)\n"
           "  --hours H    keep starting sessions until H hours of real time passed\n"
           "  --focus F    arcade0..arcade3, story, findgame, findgame0..findgame9 (one word-find\n"
           "               choice), menus (default: each in turn)\n"
           "  --out DIR    where a failure's replay script goes (default .)\n"
           "  --keep-going log every broken session and go on with the next\n";
    return 2;
}

// Takes fractions and exponents, so "0.5" and "1e3" pass. Trailing text, an empty string and
// negative values are refused, and so is "nan", because its comparison with 0 is false.
bool number(const char* s, double& out) {
    char* end = nullptr;
    out = std::strtod(s, &end);
    return end != s && *end == '\0' && out >= 0;
}

} // namespace

int main(int argc, char** argv) {
    SoakOptions base;
    std::string out = ".", focus;
    bool focusSet = false, keepGoing = false;
    long broken = 0;
    double hours = 0, sessions = 0, value = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") return usage(nullptr);
        // Handled before the check for a following value, because this option takes none and may
        // stand last.
        if (a == "--keep-going") {
            keepGoing = true;
            continue;
        }
        if (i + 1 >= argc) return usage(("missing value after " + a).c_str());
        const char* v = argv[++i];
        // The options that take text come first, since everything after them must pass number()
        // before its name is even looked at. An unknown option followed by a word is therefore
        // reported as a bad number.
        if (a == "--assets")
            base.assetDir = v;
        else if (a == "--out")
            out = v;
        else if (a == "--focus")
            focus = v, focusSet = true;
        else if (!number(v, value))
            return usage(("bad number after " + a).c_str());
        else if (a == "--seed")
            base.seed = static_cast<std::uint32_t>(value);
        else if (a == "--seconds")
            base.seconds = value;
        else if (a == "--hours")
            hours = value;
        else if (a == "--sessions")
            sessions = value;
        else
            return usage(("unknown option " + a).c_str());
    }
    if (base.assetDir.empty()) return usage("--assets is needed");
    // Pictures are looked up by path as well as sheets; a relative one would depend on where
    // each lookup starts from.
    base.assetDir = fs::absolute(base.assetDir).string();
    const int focusCount = static_cast<int>(std::size(kFocuses));
    // A count of 0 means the same as leaving --sessions out: one session for a chosen focus,
    // otherwise one for each entry of the table.
    if (sessions <= 0) sessions = focusSet ? 1 : focusCount;

    const auto start = std::chrono::steady_clock::now();
    // Measured on the steady clock, so a change of the system time during a long soak neither
    // shortens nor extends it.
    const auto realHours = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
               3600.0;
    };
    double simulated = 0;
    for (long k = 0;; ++k) {
        // With --hours the session count is ignored and the time is looked at only between
        // sessions, so the last one runs to its end past the limit. Otherwise a fractional count
        // is cut: 2.7 plays two sessions.
        if (hours > 0 ? realHours() >= hours : k >= static_cast<long>(sessions)) break;
        SoakOptions o = base;
        // Seed and focus both follow from k. With the default seed 1, session 20 plays seed 21
        // with focus 20 % 18 = 2, "arcade1"; passing that seed and focus, with the same --seconds,
        // plays that session alone.
        o.seed = base.seed + static_cast<std::uint32_t>(k);
        o.focus = focusSet ? focus : kFocuses[k % focusCount];
        const fs::path dir =
            fs::temp_directory_path() /
            ("velmoth-soak-" + std::to_string(::getpid()) + "-" + std::to_string(k));
        // Clears what an earlier process with the same id may have left, since the bot needs an
        // empty directory to start on a first launch.
        fs::remove_all(dir);
        fs::create_directories(dir);
        o.writableDir = dir.string();
        SoakResult r = SoakBot(o).run();
        // Can go before the result is reported, because the replay script and the scene dump are
        // strings held in r.
        fs::remove_all(dir);
        simulated += r.seconds;
        std::printf("session %ld seed %u focus %s: %.0f s, %ld frames, %ld taps, %ld traces, "
                    "max %zu nodes: %s\n",
                    k, o.seed, o.focus.empty() ? "any" : o.focus.c_str(), r.seconds, r.frame,
                    r.taps, r.traces, r.maxNodes, r.ok ? "ok" : "BROKEN");
        std::printf("  deepest run %d rows; seconds by screen:", r.maxDepth);
        for (const auto& [screen, secs] : r.secondsByScreen)
            std::printf(" %s %.0f", screen.c_str(), secs);
        // Each optional or further line starts with its own newline, so leaving this one out when
        // no word-find game was played leaves no blank line.
        if (!r.findGames.empty()) {
            std::printf("\n  word-find games:");
            for (const auto& [button, n] : r.findGames) std::printf(" %s %ld", button.c_str(), n);
        }
        std::printf("\n  taps:");
        for (const auto& [button, n] : r.tapsByButton) std::printf(" %s %ld", button.c_str(), n);
        std::printf("\n");
        // Pushes the session's report out now, so a long soak can be followed through a pipe or a
        // log file.
        std::fflush(stdout);
        if (!r.ok) {
            // The seed names both files, for example soak-seed21.txt and soak-seed21.json. A later
            // failure with the same seed and output directory overwrites them.
            const fs::path script = fs::path(out) / ("soak-seed" + std::to_string(o.seed) + ".txt");
            // The temporary stream closes at the end of this statement, so the script is on disk
            // before its replay command is printed.
            std::ofstream(script) << "# soak seed " << o.seed << " focus "
                                  << (o.focus.empty() ? "any" : o.focus) << ", broken at frame "
                                  << r.frame << ": " << r.broken << "\n"
                                  << r.replay;
            fs::path dump = script;
            dump.replace_extension(".json");
            std::ofstream(dump) << r.dump;
            std::printf("scene at that frame: %s\n", dump.string().c_str());
            // The command is built from o, not base, because only o holds this session's own seed
            // and focus.
            std::printf("broken: %s\nseed %u, frame %ld (%.3f s)\nreplay: %s\n", r.broken.c_str(),
                        o.seed, r.frame, r.seconds,
                        SoakBot::replayCommand(o, script.string()).c_str());
            ++broken;
            // Stopping here skips the closing summary; with --keep-going the broken session is
            // only counted and still makes the final exit code 1.
            if (!keepGoing) return 1;
        }
    }
    std::printf("soak %s: %.2f simulated hours in %.2f real hours, %ld broken sessions\n",
                broken ? "broken" : "ok", simulated / 3600.0, realHours(), broken);
    return broken ? 1 : 0;
}
