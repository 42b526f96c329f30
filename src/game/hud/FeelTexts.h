// The texts the play screens add to tell the player what happened and what to do: the coach
// marks, the chain count, why a run ended and which story goal was missed. In one place so
// that a table per language can take them over; all are drawn in score.fnt or gold.fnt.
#pragma once

#include <string>

namespace feeltext {

// Coach marks, for a touch screen and for keys.
inline constexpr const char* kDig = "Tap to dig";
inline constexpr const char* kDigKeys = "Down arrow to dig";
inline constexpr const char* kSteel = "Walk round steel";
inline constexpr const char* kSteelKeys = "Left/Right arrows: walk round steel";
inline constexpr const char* kChain = "Same colours clear together";
inline constexpr const char* kChainKeys = "Same colours clear together";
// The help pages, with keys: the keys the pictures do not name.
inline constexpr const char* kHelpKeys = "Arrow keys walk and dig, P pauses, Enter picks";

// "Chain x3": shown from three blocks up.
inline constexpr int kFirstChainShown = 3;
inline std::string chain(int length) {
    return "Chain x" + std::to_string(length);
}

// Why a run ended.
inline constexpr const char* kCrushed = "Crushed!";
inline constexpr const char* kNoLife = "No life left!";
inline constexpr const char* kTimeUp = "Time up!";
inline constexpr const char* kGoalReached = "Goal reached!";

// The story goal a failed stage missed.
inline constexpr const char* kMissedScore = "Score goal missed";
inline constexpr const char* kMissedTime = "Time goal missed";
inline constexpr const char* kMissedCoins = "Coin goal missed";

} // namespace feeltext
