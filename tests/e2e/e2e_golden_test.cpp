// The golden replay: one seeded, scripted headless run through the arcade, the story, the stage
// select and the word-find, whose dumps and saves hash to a committed value. Any change to what
// the game does shows up here, so a behaviour change is a deliberate update of that value and a
// refactor is proven by leaving it alone.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "E2eSupport.h"

namespace {

using namespace e2e;

// Update only for a deliberate change of behaviour, in a commit that says what changed.
constexpr std::uint64_t kGoldenHash = 0xaebec1bdf8a639a3ull;

// FNV-1a, 64 bits: stable across platforms and runs, unlike std::hash.
std::uint64_t fnv1a(const std::string& bytes, std::uint64_t h = 0xcbf29ce484222325ull) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string hex(std::uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016" PRIx64, v);
    return text;
}

// The checkpoints in the order the script reaches them.
const std::vector<std::string> kCheckpoints = {
    "arcade_paused", "arcade_result", "title",      "story_play",  "story_paused", "story_result",
    "stages",        "title_again",   "find_board", "find_result", "final"};

class GoldenReplay : public Session {
protected:
    std::string script() const {
        Script s;
        // Arcade, endless depth: a few moves, a pause and its resume, the run to its result.
        s.at(5, "tap-frame btnArcade_OFF").at(5.5, "tap-frame btnInfinite_OFF");
        for (double t : {9.5, 10.0, 11.0, 12.0}) s.at(t, "key down");
        s.at(10.5, "key left").at(11.5, "key right");
        s.at(13, "key pause").at(13.5, dumpTo("arcade_paused")).at(14, "tap-frame btnBack_OFF");
        s.at(125, dumpTo("arcade_result")).at(125.5, "tap-frame btnTitle_OFF");
        // Story stage 1 through its goal and star boards, dug straight down to its result.
        s.at(128, dumpTo("title")).at(128.5, "tap-frame btnPuzzle_OFF");
        s.at(131, "tap-frame stage_button00_OFF").at(132, "tap-frame btnYes_OFF");
        s.at(133, "tap-frame btnYes_OFF").at(136, dumpTo("story_play"));
        for (double t = 136.25; t < 184; t += 0.25)
            if (t < 137 || t > 138.5) s.at(t, "key down");
        s.at(137.2, "key pause").at(137.5, dumpTo("story_paused")).at(138, "tap-frame btnBack_OFF");
        s.at(186, dumpTo("story_result")).at(187, "tap-frame btnStage_OFF");
        // The stage select's way home asks first.
        s.at(190, dumpTo("stages")).at(191.5, "tap-frame btnHome_OFF");
        s.at(192.5, "tap-frame btnYes_OFF").at(195, dumpTo("title_again"));
        // The word-find: a stray tap, then hints until the game ends.
        s.at(196, "tap-frame btnMinigame_OFF").at(196.3, "tap-frame findbtnFour_OFF");
        s.at(202, dumpTo("find_board"));
        s.at(202.5, "tap 100 250");
        for (int i = 0; i < 110; ++i) s.at(203 + 0.3 * i, "tap 32 410");
        s.at(240, dumpTo("find_result")).at(241, "tap-frame findbtnTitle_OFF");
        return s.at(244, dumpTo("final")).str();
    }

    // One hash over every checkpoint's dump and the files the run saved.
    std::uint64_t replay() {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        for (const std::string& name : kCheckpoints) fs::remove(dir / (name + ".json"));
        EXPECT_EQ(run(script()), 0) << out();
        std::uint64_t h = fnv1a("");
        for (const std::string& name : kCheckpoints) {
            const std::string d = dump(name);
            EXPECT_FALSE(d.empty()) << "no dump at " << name;
            h = fnv1a(d, h);
        }
        for (const char* saved : {"data/store.plist", "data/FindWord.plist"})
            h = fnv1a(readAll(dir / saved), h);
        return h;
    }
};

TEST_F(GoldenReplay, ASeededRunEndsInTheCommittedState) {
    ASSERT_TRUE(haveAssets()) << "no baked assets in " << VELMOTH_ASSET_DIR;
    const std::uint64_t first = replay();
    ASSERT_EQ(replay(), first) << "two runs of the same seeded script differ: something reads "
                                  "the OS clock, an unseeded random source or memory addresses";
    // The screens the script means to reach, so a broken script cannot pass by hashing errors.
    EXPECT_TRUE(hasClass(dump("arcade_result"), "StopLayer"));
    EXPECT_TRUE(showsText(dump("story_result"), "Result"));
    EXPECT_TRUE(hasClass(dump("find_board"), "FindGameLayer"));
    EXPECT_TRUE(hasClass(dump("final"), "TitleLayer"));
    EXPECT_EQ(first, kGoldenHash)
        << "the golden replay's end state changed (now " << hex(first) << ").\n"
        << "If the game's behaviour changed on purpose, set kGoldenHash in "
           "tests/e2e/e2e_golden_test.cpp to "
        << hex(first) << " in a commit that says what changed.\nIf not (a refactor), the "
        << "dumps of this run are kept in " << dir.string() << " for a diff against main's.";
}

} // namespace
