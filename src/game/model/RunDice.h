// Where a run's random draws come from. The model only asks; the game's shared generators
// answer in play (so a seeded session replays exactly), and the model never seeds them.
#pragma once

class RunDice {
public:
    virtual ~RunDice() = default;
    // 0 .. n - 1 for n >= 1 (0 for n < 1).
    virtual unsigned int draw(int n) = 0;
    // a .. b inclusive.
    virtual int drawBetween(int a, int b) = 0;
};
