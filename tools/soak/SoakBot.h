// The soak bot: plays the real game headless from start-up with a fixed seed, tapping the
// buttons a touch can reach and tracing word-find tiles, and checks the invariants each frame.
// A broken one stops it with the seed, the frame and a script that replays the session.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace moth {
class HeadlessApp;
class MenuItem;
} // namespace moth
class SoakInvariants;

struct SoakOptions {
    std::uint32_t seed = 1;
    double seconds = 60;     // simulated time to play
    std::string assetDir;    // baked assets
    std::string writableDir; // an empty directory: the run starts on a first launch
    double epoch = 1'700'000'000.0;
    // Where the bot prefers to go: "" anywhere, "arcade0" ... "arcade3", "story", "findgame"
    // (any word-find choice), "findgame0" ... "findgame9" (one choice of the mode select:
    // its modes, then its categories), "menus" (help, shop, stage select and title without
    // playing).
    std::string focus;
    bool backgrounding = true; // now and then the app leaves the screen and comes back
};

struct SoakResult {
    bool ok = true;
    std::string broken; // the invariant and what was seen
    long frame = 0;     // frames run (the failing one when !ok)
    double seconds = 0; // simulated seconds run
    long taps = 0, traces = 0, backgrounds = 0;
    std::map<std::string, long> tapsByButton;
    std::map<std::string, double> secondsByScreen; // by the class of the scene's first layer
    std::map<std::string, long> findGames;         // word-find games by the choice's button
    std::size_t maxNodes = 0;
    long boardFrames = 0;
    int maxDepth = 0;   // the deepest run, in rows
    std::string replay; // the input as a script for velmoth --headless --script
    std::string dump;   // the scene as JSON at the broken frame
};

class SoakBot {
public:
    explicit SoakBot(SoakOptions options);
    ~SoakBot();
    SoakBot(const SoakBot&) = delete;
    SoakBot& operator=(const SoakBot&) = delete;

    SoakResult run();

    // How much the bot wants to tap a button showing that normal frame, on that screen,
    // before the focus and the time spent there are counted in.
    static double baseWeight(const std::string& frame);
    // The command line that replays a failed run's script.
    static std::string replayCommand(const SoakOptions& options, const std::string& scriptFile);

private:
    struct Candidate {
        moth::MenuItem* item;
        std::string name;
        moth::Vec2 at;
        double weight;
    };
    std::vector<Candidate> candidates();
    double focusFactor(const std::string& name, const std::string& screen) const;
    void act();
    bool traceWords();
    void tapAt(moth::Vec2 p, const std::string& label);
    void drag(const std::vector<moth::Vec2>& points);
    void step();
    void record(const std::string& line);
    std::string screen() const;
    double elapsed() const;

    SoakOptions opt_;
    moth::HeadlessApp* app_ = nullptr;
    std::unique_ptr<SoakInvariants> invariants_;
    std::mt19937 rng_;
    SoakResult result_;
    std::string lastScreen_;
    double screenSince_ = 0;
    bool failed_ = false;
};
