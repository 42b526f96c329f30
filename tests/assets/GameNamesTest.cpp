// Every asset name the game's code asks for, read from its sources, is in the baked assets:
// file names exist, frame names are frames, and numbered formats resolve over an unbroken run.
#include <gtest/gtest.h>

#include <set>

#include "BakedAssets.h"
#include "NameScanner.h"

using assets::BakedAssets;
using assets::NameScanner;
using assets::NameUse;

namespace {

// Names of the files the game writes itself, and the keys inside them: not baked content.
const std::set<std::string> kSaved = {"store.plist", "FindWord.plist", "clear%02d"};

TEST(GameNames, EveryNameInTheGameCodeResolves) {
    BakedAssets& a = BakedAssets::get();
    int files = 0;
    std::vector<NameUse> uses = NameScanner::scanTree(VELMOTH_SOURCE_DIR "/src/game", &files);
    EXPECT_GT(files, 0) << "no game sources found";
    for (const NameUse& u : uses) {
        if (kSaved.count(u.text)) continue;
        switch (u.kind) {
        case NameUse::Kind::File:
            EXPECT_TRUE(a.hasFile(u.text)) << u.where << ": no file " << u.text;
            break;
        case NameUse::Kind::Frame: {
            bool found = a.frames.has(u.text) || a.dataKeys.count(u.text);
            // A piece the code joins into a name ("stage_button" + ...) is part of a frame.
            if (!found && !u.whole)
                for (const auto& [name, sheet] : a.sheetOf)
                    if (name.find(u.text) != std::string::npos) found = true;
            EXPECT_TRUE(found) << u.where << ": no frame " << u.text;
            break;
        }
        case NameUse::Kind::Format: {
            int top = NameScanner::rangeOf(u.text);
            std::vector<int> hits;
            for (int n = 0; n <= top; ++n)
                if (a.resolves(NameScanner::expand(u.text, n))) hits.push_back(n);
            ASSERT_FALSE(hits.empty()) << u.where << ": nothing answers to " << u.text;
            // A run may start anywhere ("critica%02d" has only 04); a gap means a missing frame
            // or key in the middle of it.
            EXPECT_EQ(hits.back() - hits.front() + 1, static_cast<int>(hits.size()))
                << u.where << ": " << u.text << " has gaps between " << hits.front() << " and "
                << hits.back();
            break;
        }
        }
    }
}

} // namespace
