// The balance bots: play one arcade run or one story stage headless with a fixed seed, the
// way a player would (taps on the HUD's direction buttons, judged by what the board shows),
// and report how the run ended. The naive bot only presses Down; the masher presses Down every
// 0.2 s and now and then a random side, looking at nothing; the skilled one reads the board
// around the miner.
#pragma once

#include <cstdint>
#include <random>
#include <utility>

#include "model/DigEvent.h"
#include <string>

namespace moth {
class HeadlessApp;
}
class PlayLayer;
class BoardView;

struct BalanceOptions {
    std::string assetDir;
    std::string writableDir; // an empty directory: a first launch
    std::uint32_t seed = 1;
    int mode = 1;  // arcade mode 0 ... 3, or 4 for a story stage
    int stage = 1; // the story stage (mode 4)
    enum class Bot { Naive, Masher, Skilled };
    Bot bot = Bot::Naive;
    double limitSeconds = 900; // a run still going after this much play is stopped
};

struct BalanceResult {
    bool cleared = false; // the mode's goal (or the stage with every goal) was reached
    std::string end;      // "clear", "goal-missed", "life", "crushed", "limit"
    double seconds = 0;   // time played: the run's own clock on a finish, else until the end
    int life = 0, score = 0, coins = 0, depth = 0;
    int stars = 0; // story only, 1 ... 3 on a clear
};

class BalanceBot {
public:
    explicit BalanceBot(BalanceOptions options);
    BalanceResult run();

private:
    // The button to press now, or nullptr for none.
    const char* choose(PlayLayer* layer);
    const char* skilledChoice(PlayLayer* layer);
    double itemWorth(int code) const;
    bool coinsShort() const;
    int planColumn(const BoardView& v) const;

    BalanceOptions opt_;
    moth::HeadlessApp* app_ = nullptr;
    int life_ = 100;
    int waited_ = 0; // decisions in a row that pressed nothing
    int coins_ = 0;
    int coinGoal_ = 0;        // a story stage's coin goal, 0 none
    int target_ = -1;         // the column the skilled bot is heading for
    int escapeDir_ = 0;       // the side it is running to from a fall, 0 none
    double now_ = 0;          // running seconds at the decision: where the model shows each fall
    std::mt19937 masherDice_; // the masher's own: the game's random draws stay as they are
};
