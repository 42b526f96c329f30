// Every arcade mode in one row: its button on the mode select, its level list, the depth that
// ends its run and the records it keeps. The title's mode select, the play layer, the result
// screen, the settings' first-start defaults, the baker, the soak bot and the tests read this
// table, so a new mode is one row here plus its button art and level list.
#pragma once

#include <cstddef>

#include "GameCodes.h" // beside this file: the baker includes it from outside src/game

// What a record measures; each has its caption row on the result screen.
enum class RecordStat { Depth, Score, Time };

struct ArcadeRecord {
    RecordStat stat;
    const char* key;    // the persistent-store key
    bool real;          // stored as a real, else as an integer
    bool lowerIsBetter; // a time: a smaller value beats the record
    double firstValue;  // written on the first start
};

struct ArcadeMode {
    int mode;
    const char* button;    // frames "<button>_OFF" and "<button>_ON" on the mode select
    const char* caption;   // what the baker writes on the button
    int column;            // 0 left, 1 right on the mode select; rows top down in table order
    const char* levelList; // the level list its boards come from
    int goalDepth;         // the depth that finishes the run; 0: the run never reaches a goal
    ArcadeRecord records[2];
    int recordCount;
};

inline constexpr ArcadeMode kArcadeModes[] = {
    {Mode::kTimeAttack,
     "btnTimeAttack",
     "Time Attack",
     0,
     "LevelList.plist",
     1000,
     {{RecordStat::Time, "BestTime", true, true, 99999}},
     1},
    {Mode::kFiveHundred,
     "btnFiveHundred",
     "500 m",
     1,
     "LevelListCoin.plist",
     50,
     {{RecordStat::Score, "BestFiveScore", true, false, 0}},
     1},
    {Mode::kThousand,
     "btnOneThousand",
     "1000 m",
     1,
     "LevelListHard.plist",
     100,
     {{RecordStat::Score, "BestThousandScore", true, false, 0}},
     1},
    {Mode::kInfinite,
     "btnInfinite",
     "Endless",
     0,
     "LevelList.plist",
     0,
     {{RecordStat::Depth, "BestDistance", false, false, 0},
      {RecordStat::Score, "BestScore", false, false, 0}},
     2},
};

// The row of an arcade mode; anything else reads as the first mode.
constexpr const ArcadeMode& arcadeMode(int mode) {
    return Mode::isArcade(mode) ? kArcadeModes[mode] : kArcadeModes[0];
}

// The mode's record of this stat, or null when it keeps none.
constexpr const ArcadeRecord* arcadeRecord(int mode, RecordStat stat) {
    if (!Mode::isArcade(mode)) return nullptr;
    const ArcadeMode& m = kArcadeModes[mode];
    for (int i = 0; i < m.recordCount; ++i)
        if (m.records[i].stat == stat) return &m.records[i];
    return nullptr;
}

static_assert(
    [] {
        for (std::size_t i = 0; i < Mode::kArcadeModes; ++i)
            if (kArcadeModes[i].mode != static_cast<int>(i)) return false;
        return true;
    }(),
    "each arcade mode's row sits at its mode's index");
