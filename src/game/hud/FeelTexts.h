// The texts the play screens add to tell the player what happened and what to do: the coach
// marks, the chain count, why a run ended and which story goal was missed. Each names its row
// of the text table (shell/TextTable.inc) and reads in the language the game speaks when it is
// used; all are drawn in score.fnt or gold.fnt.
#pragma once

#include <string>

#include "shell/Texts.h"

namespace feeltext {

// A text of the table, taken in the current language where a string is wanted.
struct TableText {
    Txt id;
    operator std::string() const { return Texts::get(id); }
    operator const char*() const { return Texts::get(id); }
};

// Coach marks, for a touch screen and for keys.
inline constexpr TableText kDig{Txt::CoachDig};
inline constexpr TableText kDigKeys{Txt::CoachDigKeys};
inline constexpr TableText kSteel{Txt::CoachSteel};
inline constexpr TableText kSteelKeys{Txt::CoachSteelKeys};
inline constexpr TableText kChain{Txt::CoachChain};
inline constexpr TableText kChainKeys{Txt::CoachChain};
// The help pages, with keys: the keys the pictures do not name.
inline constexpr TableText kHelpKeys{Txt::HelpKeys};

// "Chain x3": shown from three blocks up.
inline constexpr int kFirstChainShown = 3;
inline std::string chain(int length) {
    return Texts::format(Txt::ChainCount, std::to_string(length));
}

// Why a run ended.
inline constexpr TableText kCrushed{Txt::Crushed};
inline constexpr TableText kNoLife{Txt::NoLifeLeft};
inline constexpr TableText kTimeUp{Txt::TimeUpEnd};
inline constexpr TableText kGoalReached{Txt::GoalReached};

// The story goal a failed stage missed.
inline constexpr TableText kMissedScore{Txt::MissedScore};
inline constexpr TableText kMissedTime{Txt::MissedTime};
inline constexpr TableText kMissedCoins{Txt::MissedCoins};

} // namespace feeltext
