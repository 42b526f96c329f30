// The soak bot on every part of the game for a few simulated minutes; the invariants it checks
// catching a board or HUD out of step; and many runs started and left without a leak.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "SoakBot.h"
#include "SoakInvariants.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/core/Director.h"
#include "engine/resources/Store.h"
#include "engine/scene/Scene.h"
#include "findgame/FindGameModes.h"
#include "hud/PlayHUD.h"
#include "play/GRSprite.h"
#include "play/GameLayer.h"
#include "play/PlayerSprite.h"
#include "shell/AppDelegate.h"
#include "shell/Util.h"
#include "state/GameSettings.h"
#ifdef VELMOTH_REPLAY_PARSER
#include "Script.h"
#endif

namespace fs = std::filesystem;

namespace {

// The process id keeps test processes apart and the counter keeps calls within one process apart:
// process 812 asking first for "driver" gets velmoth-soak-test-812-driver-0. Anything left under
// that name by an earlier process with the same id is cleared first. The caller removes the
// directory.
fs::path freshDir(const std::string& what) {
    static int counter = 0;
    fs::path dir = fs::temp_directory_path() / ("velmoth-soak-test-" + std::to_string(::getpid()) +
                                                "-" + what + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// One play of the bot. The name also picks which progress checks apply, so a new one needs its own
// branch in PlaysWithoutBreakingAnInvariant or it falls through to the loosest check.
struct Focus {
    const char* name;
    std::uint32_t seed;
    double seconds = 150;
};

// GoogleTest finds this by the argument's type and uses it to describe a failing case instead of
// dumping its bytes.
void PrintTo(const Focus& f, std::ostream* os) {
    *os << (*f.name ? f.name : "anywhere") << " seed " << f.seed << ", " << f.seconds << " s";
}

class SoakTest : public ::testing::TestWithParam<Focus> {};

} // namespace

// Two and a half simulated minutes each: enough to dig deep, pause, retry and leave again and
// again (scripts/test runs it in the sanitizer build too; tools/soak plays for hours).
TEST_P(SoakTest, PlaysWithoutBreakingAnInvariant) {
    const fs::path dir = freshDir(GetParam().name);
    SoakOptions o;
    o.seed = GetParam().seed;
    o.seconds = GetParam().seconds;
    o.assetDir = VELMOTH_ASSET_DIR;
    o.writableDir = dir.string();
    o.focus = GetParam().name;
    const SoakResult r = SoakBot(o).run();
    // Removed ahead of the ASSERT, which returns from the test on failure and would leave the
    // directory behind.
    fs::remove_all(dir);
    // The last 2000 characters of the replay are shown: one of 5000 starts at 3000. A shorter one
    // starts at 0, as the unsigned subtraction would wrap round and make substr throw.
    ASSERT_TRUE(r.ok) << r.broken << "\nseed " << o.seed << ", frame " << r.frame << "\nreplay ("
                      << SoakBot::replayCommand(o, "FILE") << "), its last lines:\n"
                      << r.replay.substr(r.replay.size() > 2000 ? r.replay.size() - 2000 : 0);
    EXPECT_GE(r.seconds, o.seconds);
#ifdef VELMOTH_REPLAY_PARSER
    // The replay must parse without an error and hold at least as many events as the bot counted
    // taps; fewer would mean that a replay loses some.
    const ParsedScript replay = parseScript(r.replay);
    EXPECT_EQ(replay.error, "") << "the binary takes the replay script";
    EXPECT_GE(replay.events.size(), static_cast<std::size_t>(r.taps));
#endif
    EXPECT_LE(r.maxNodes, SoakInvariants::kMaxNodes);

    // Real progress, not a bot stuck on the title.
    const auto secondsOn = [&](const char* screen) {
        // A screen never visited has no entry and counts as 0 seconds, so a check on it fails with
        // a number instead of reading past the map.
        auto it = r.secondsByScreen.find(screen);
        return it == r.secondsByScreen.end() ? 0.0 : it->second;
    };
    const auto tapsOf = [&](const char* button) {
        auto it = r.tapsByButton.find(button);
        return it == r.tapsByButton.end() ? 0L : it->second;
    };
    const std::string focus = o.focus;
    // rfind with position 0 is a prefix test, so arcade0 to arcade3 share these checks. The 75
    // seconds asked for are half of the default 150.
    if (focus.rfind("arcade", 0) == 0) {
        EXPECT_GT(secondsOn("GameLayer"), 75);
        EXPECT_GT(tapsOf("btnDown_OFF"), 120);
        EXPECT_GE(r.maxDepth, 10) << "the bot digs down";
        EXPECT_GT(r.boardFrames, 3000);
        EXPECT_GT(tapsOf("btnPause_OFF"), 0) << "it pauses";
        // One tap on any of the four ways out is enough, whichever the bot happened to take.
        EXPECT_GT(tapsOf("btnRetry_OFF") + tapsOf("btnTitle_OFF") + tapsOf("btnRetryTall_OFF") +
                      tapsOf("btnTitleTall_OFF"),
                  0)
            << "and retries or leaves";
    } else if (focus == "findgame") {
        EXPECT_GT(secondsOn("FindGameLayer"), 40);
        EXPECT_GT(r.traces, 5);
        EXPECT_GE(r.findGames.size(), 2u) << "more than one word-find choice";
        EXPECT_GT(tapsOf("findbtnTitle_OFF") + tapsOf("findbtnRetry_OFF") + tapsOf("btnTitle_OFF") +
                      tapsOf("btnRetry_OFF"),
                  0)
            << "it plays a game to its result";
    } else if (focus.rfind("findgame", 0) == 0) {
        // One choice of the mode select, modes first and then categories.
        const std::size_t row = std::stoul(focus.substr(8));
        // The digits after the eight letters of "findgame" index the two lists laid end to end: 0
        // is modes[0], and an index equal to modes.size() is categories[0]. The bare "findgame"
        // has to be caught by the branch above, as stoul throws on an empty string.
        const auto modes = FindGameModes::modes();
        const char* button = row < modes.size()
                                 ? modes[row].button
                                 : FindGameModes::categories()[row - modes.size()].button;
        EXPECT_GT(r.findGames.count(button), 0u) << button << " is played";
        EXPECT_GT(secondsOn("FindGameLayer"), 30);
        EXPECT_GT(r.traces, 5);
    } else if (focus == "story") {
        EXPECT_GT(secondsOn("StageLayer"), 5);
        EXPECT_GT(secondsOn("GameStoryLayer"), 50) << "stages are played";
        EXPECT_GE(r.maxDepth, 10);
    } else if (focus == "menus") {
        EXPECT_GT(secondsOn("ShopLayer"), 0);
        EXPECT_GT(secondsOn("StageLayer"), 0);
    } else {
        // The empty focus lands here.
        EXPECT_GE(r.secondsByScreen.size(), 4u) << "it walks between screens";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SoakTest,
                         ::testing::Values(Focus{"", 1}, Focus{"arcade0", 2}, Focus{"arcade1", 3},
                                           Focus{"arcade2", 4}, Focus{"arcade3", 5},
                                           Focus{"story", 6}, Focus{"findgame", 7},
                                           Focus{"menus", 8}, Focus{"findgame0", 9, 60},
                                           Focus{"findgame1", 10, 60}, Focus{"findgame2", 11, 60},
                                           Focus{"findgame3", 12, 60}, Focus{"findgame4", 13, 60},
                                           Focus{"findgame5", 14, 60}, Focus{"findgame6", 15, 60},
                                           Focus{"findgame7", 16, 60}, Focus{"findgame8", 17, 60},
                                           Focus{"findgame9", 18, 60},
                                           // Once collected a falling item while a time drop
                                           // moved it, clearing another block's cell.
                                           Focus{"", 20064, 215}),
                         [](const auto& info) {
                             // GoogleTest takes letters, digits and underscores in a test name and
                             // needs the names to be unique. The empty focus is used twice, so the
                             // seed tells the two apart: anywhere_seed1 and anywhere_seed20064.
                             const std::string n = info.param.name;
                             return (n.empty() ? std::string("anywhere") : n) + "_seed" +
                                    std::to_string(info.param.seed);
                         });

namespace {

// The real game from its start-up on a headless engine, driven by button names.
class GameDriver : public ::testing::Test {
protected:
    // The seed is fixed before the game starts up, so that draws made during the launch repeat
    // too, and the headless engine is made before the launch that runs on it.
    GameDriver() : dir_(freshDir("driver")) {
        Util::end();
        Util::setFixedSeed(42);
        app_ = std::make_unique<moth::HeadlessApp>(VELMOTH_ASSET_DIR, dir_.string());
        AppDelegate().applicationDidFinishLaunching();
        app_->advance(5); // past the splash
    }
    // The order matters: the engine goes while its writable directory still exists, then the game
    // state kept outside it, and the directory last.
    ~GameDriver() override {
        app_.reset();
        AppDelegate::releaseGameState();
        fs::remove_all(dir_);
    }

    // Taps the one button of that frame and lets `after` seconds pass.
    void press(const std::string& frame, double after = 0.3) {
        // A failed ASSERT returns from press alone, not from the calling test, which goes on
        // without the time having advanced. A check of screen() after the press is what stops the
        // test.
        ASSERT_TRUE(app_->tapFrame(frame)) << frame << " on " << screen();
        app_->advance(after);
    }
    // The first child whose class name lacks "Background" names the screen, so a backdrop ahead of
    // the layer does not hide it. No scene, or nothing but backdrops, gives "none".
    std::string screen() {
        moth::Scene* s = app_->director().runningScene();
        if (!s) return "none";
        for (moth::Node* n : s->children())
            if (n->className().find("Background") == std::string::npos) return n->className();
        return "none";
    }
    moth::HeadlessApp& app() { return *app_; }

    fs::path dir_;
    std::unique_ptr<moth::HeadlessApp> app_;
};

using SoakInvariantsTest = GameDriver;
using SoakLeakTest = GameDriver;

// Finds a block whose cell a test can alter. It must be resting with no action running, so that
// its sprite and cell are not changing by themselves. The miner is ruled out by a cast of his own
// type. The layer keeps ownership; null means no block qualifies.
GRSprite* restingBlock(GameLayer* layer) {
    for (moth::Node* n : layer->children()) {
        auto* b = dynamic_cast<GRSprite*>(n);
        if (b && !dynamic_cast<PlayerSprite*>(n) && b->getStatus() == GRSprite::kResting &&
            b->numberOfRunningActions() == 0)
            return b;
    }
    return nullptr;
}

} // namespace

// Breaks one rule at a time in a running game, expects the checker to name that rule, then puts it
// right and expects silence. The check before the first fault matters: without a clean start, a
// later message could come from something else.
TEST_F(SoakInvariantsTest, CatchABoardOrHudOutOfStep) {
    press("btnArcade_OFF");
    press("btnTimeAttack_OFF", 4);
    ASSERT_EQ(screen(), "GameLayer");
    SoakInvariants inv;
    ASSERT_EQ(inv.check(app().engine()), "") << "a fresh run keeps every rule";

    GameSettings* gs = GameSettings::sharedSettings();
    GameLayer* layer = GameLayer::sharedScene();
    GRSprite* block = restingBlock(layer);
    ASSERT_NE(block, nullptr);
    // The tag encodes the block's board cell, which lets the faults below spoil the cell of this
    // very block.
    const int column = tagColumn(block->tag()), row = tagRow(block->tag());
    moth::Store& store = app().engine().store();

    struct Fault {
        const char* rule; // how the message begins
        std::function<void()> make, undo;
    };
    // Read before any fault is made, because the undo steps write these values back.
    const int code = gs->board[column][row];
    const int hp = gs->getHP();
    // Life and coins go one past their limits, to 101 and 1000. The wrong colour, (code + 1) % 4,
    // differs from the right one for codes 0 to 3: 1 becomes 2 and 3 becomes 0. Score and depth
    // change in the settings alone, which leaves the HUD on the old figures.
    const Fault faults[] = {
        {"empty cell has no resting block", [&] { gs->board[column][row] = Cell::kNone; },
         [&] { gs->board[column][row] = code; }},
        {"resting block matches its cell", [&] { gs->board[column][row] = (code + 1) % 4; },
         [&] { gs->board[column][row] = code; }},
        {"life within 0..100", [&] { gs->setHP(101); }, [&] { gs->setHP(hp); }},
        {"run coins within 0..999", [&] { gs->setCoin(1000); }, [&] { gs->setCoin(0); }},
        {"HUD shows the score", [&] { gs->setScore(gs->getScore() + 30); },
         [&] { gs->setScore(gs->getScore() - 30); }},
        {"HUD shows the depth", [&] { gs->setDistance(gs->getDistance() + 1); },
         [&] { gs->setDistance(gs->getDistance() - 1); }},
        {"coin total never negative", [&] { store.setDouble("TotalCoinKey", -1); },
         [&] { store.setDouble("TotalCoinKey", 0); }},
        {"one block per tag",
         [&] {
             // The twin copies the block's tag and colour, so what is wrong is the number of
             // blocks with that tag. The layer takes ownership of it.
             auto twin = std::make_unique<GRSprite>();
             twin->setTmpColor(code);
             layer->addChild(std::move(twin), 0, block->tag());
         },
         [&] {
             for (moth::Node* n : layer->children())
                 if (n != block && n->tag() == block->tag()) layer->removeChild(n);
         }},
    };
    for (const Fault& f : faults) {
        f.make();
        // No frame runs between the fault and this check, so the HUD has had no chance to catch up
        // and hide the mismatch.
        const std::string broken = inv.check(app().engine());
        EXPECT_EQ(broken.rfind(f.rule, 0), 0u) << "expected " << f.rule << ", got " << broken;
        f.undo();
        // One frame passes on the restored values, so the next fault starts from a state that has
        // been checked again.
        app().advance(1.0 / 60);
        EXPECT_EQ(inv.check(app().engine()), "") << "after undoing " << f.rule;
    }
}

// Under the sanitizer build's leak checker, a run that leaks fails this process at its exit.
TEST_F(SoakLeakTest, HundredCyclesOfTitlePlayRetryTitle) {
    // One engine lives through all the cycles, so what a run leaves behind can pile up. A cycle
    // starts two runs, one from the title and one by retrying: 200 in all.
    for (int cycle = 0; cycle < 100; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        ASSERT_EQ(screen(), "TitleLayer");
        press("btnArcade_OFF");
        press("btnTimeAttack_OFF", 1.2);
        ASSERT_EQ(screen(), "GameLayer");
        // Tapped directly, with the result ignored: press would fail the test if the button could
        // not be tapped.
        app().tapFrame("btnDown_OFF");
        app().advance(0.5);
        press("btnPause_OFF");
        press("btnRetryTall_OFF", 0.7);
        ASSERT_EQ(screen(), "GameLayer");
        press("btnPause_OFF");
        press("btnTitleTall_OFF", 0.7);
    }
    // The loop checks for the title at the start of a cycle, so the last return to it is checked
    // here.
    ASSERT_EQ(screen(), "TitleLayer");
}
