// The kinds a level list places on a board, one row each: the items (what taking one earns,
// sounds and shows, and what it does) and the two kinds of special ground. The baker checks
// the level tables' columns against it, the board generator places from it in row order, the
// dig-run model applies its rows and the content tests build their level lists from it.
#pragma once

#include <cstddef>
#include <string_view>

#include "GameCodes.h" // beside this file: the baker includes it from outside src/game

// What taking an item does beyond its points.
enum class ItemEffect {
    None,      // special ground: nothing to take
    Cure,      // life back, `amount` points (held at full life)
    Coin,      // one coin more
    TimeDrop,  // blocks fall at the level's time-drop pace for a while
    SlowDrain, // life drains a third as fast for a while
    Attack,    // fills the attack gauge a step; a full gauge clears the rows around
    Random,    // one of the other effects, drawn
    Star,      // clears the item's row
    Thunder,   // clears a band of the item's column
    Treasure,  // points only
    Bomb,      // clears the cells around it
};

// The pop-up the HUD shows where the item was taken.
enum class ItemPopUp { None, Life, Time, Coin, Attack, Treasure };

struct PlacedKind {
    int code;               // the Cell code it is drawn and stored as
    const char* column;     // its count's column in the level tables ("numLife" -> numLife01)
    int points;             // score for taking it
    const char* sound;      // effect played when it is taken; null for none
    ItemPopUp popUp;        // what the HUD shows
    const char* popUpFrame; // the pop-up's frame; null for none
    ItemEffect effect;      // what it does
    int amount;             // the effect's size (life for a cure)
};

// In placement order: a level's board places every kind's count in this order, so a new kind
// is appended and the existing ones land where they did.
inline constexpr PlacedKind kPlacedKinds[] = {
    {Cell::kLife, "numLife", 10, "se_item_cure.mp3", ItemPopUp::Life, "life_plus", ItemEffect::Cure,
     10},
    {Cell::kMaxLife, "numMax", 10, "se_item_cure.mp3", ItemPopUp::Life, "life_max",
     ItemEffect::Cure, 100},
    {Cell::kBomb, "numBomb", 10, "se_bomb.mp3", ItemPopUp::None, nullptr, ItemEffect::Bomb, 0},
    {Cell::kTimeDrop, "numTDrop", 10, "se_drop.mp3", ItemPopUp::Time, "time_drop",
     ItemEffect::TimeDrop, 0},
    {Cell::kTimeLife, "numTLife", 10, "se_item_life.mp3", ItemPopUp::Time, "time_life",
     ItemEffect::SlowDrain, 0},
    {Cell::kHard, "numHard", 0, nullptr, ItemPopUp::None, nullptr, ItemEffect::None, 0},
    {Cell::kAttack, "numAtk", 10, "se_item_cure.mp3", ItemPopUp::Attack, "life_plus",
     ItemEffect::Attack, 0},
    {Cell::kCoin, "numCoin", 100, "se_coin.mp3", ItemPopUp::Coin, "coin_plus", ItemEffect::Coin, 0},
    {Cell::kRandom, "numRandom", 10, nullptr, ItemPopUp::None, nullptr, ItemEffect::Random, 0},
    {Cell::kStar, "numStar", 10, "se_yline.mp3", ItemPopUp::None, nullptr, ItemEffect::Star, 0},
    {Cell::kThunder, "numThunder", 10, "se_xline.mp3", ItemPopUp::None, nullptr,
     ItemEffect::Thunder, 0},
    {Cell::kBreak, "numBreak", 0, nullptr, ItemPopUp::None, nullptr, ItemEffect::None, 0},
    {Cell::kTreasure, "numTreasure", 1000, "se_coin.mp3", ItemPopUp::Treasure, "treasure",
     ItemEffect::Treasure, 0},
};

inline constexpr std::size_t kPlacedKindCount = std::size(kPlacedKinds);

// The row of a code; null for a code no level list places (colours, clear ground, none).
constexpr const PlacedKind* placedKind(int code) {
    for (const PlacedKind& kind : kPlacedKinds)
        if (kind.code == code) return &kind;
    return nullptr;
}

namespace itemtable {
// Walks the rows itself: GCC's null-pointer sanitizer makes a pointer compared with null no
// constant expression, which would fail the sanitizer build.
constexpr bool everyItemHasARow() {
    for (int code = Cell::kFirstItem; code <= Cell::kLastItem; ++code) {
        bool found = false;
        for (const PlacedKind& kind : kPlacedKinds)
            found = found || (kind.code == code && kind.effect != ItemEffect::None);
        if (!found) return false;
    }
    return true;
}
} // namespace itemtable
static_assert(itemtable::everyItemHasARow(), "every item code needs its row in kPlacedKinds");
static_assert(kPlacedKindCount == Cell::kLastItem - Cell::kFirstItem + 1 + 2,
              "one row per item, and one each for hard and break blocks");
