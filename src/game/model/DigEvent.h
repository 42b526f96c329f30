// What happened in a dig run, as the model records it: the play layer animates these, the
// HUD shows them, sounds and bots answer them. Nothing here refers to a scene node.
#pragma once

#include "engine/base/Types.h"
#include "state/GameCodes.h"

struct DigEvent {
    enum class Kind {
        RunStarted,      // the entry is over: the player may move
        BlockRemoved,    // a block left the board; `chain` blocks went with it
        BlockFalls,      // a block starts falling from `row` to `toRow`
        BlockLands,      // a falling block came to rest at (column, row)
        ItemTaken,       // the item `code` was taken at `at` (window point)
        LifeChanged,     // life is `value` (was `previous`)
        ScoreChanged,    // score is `value`
        CoinsChanged,    // coins are `value`
        DepthChanged,    // depth is `value` metres
        AttackGauge,     // the attack gauge reads `value` (0 .. 100)
        AttackStarted,   // the full gauge clears the rows around `row`
        AttackEnded,     // the attack's band is cleared: play goes on
        AreaEffect,      // an item's area effect (`code`: star, thunder, bomb) at (column, row)
        TimeDropStarted, // blocks fall at the time-drop pace
        TimeDropShown,   // the time drop's first second is over (its particle shows)
        TimeDropEnded,   // the normal pace is back
        Crushed,         // a falling block `code` at (column, row) reached the player
        RunLost,         // the run is over without its goal (`cause`: crushed or life out)
        ClearGroundDug,  // the board's floor is dug: the next board comes
        GoalReached,     // the run reached its goal after `seconds`
        RunFinished,     // the finish is played out: the result is due
        RecordBeaten,    // a record (`code`: its RecordStat) is now `seconds`, was `previousValue`
    };
    // Why a block left the board.
    enum class Cause { Dig, Chain, HardBlock, Effect, Attack, Crushed, LifeOut };

    static constexpr int kNoCell = -1; // a column or row for events that name no cell

    Kind kind;
    int column = kNoCell;
    int row = kNoCell;
    int toRow = kNoCell;
    int code = Cell::kNone;
    int chain = 0;
    int value = 0;
    int previous = 0;
    double seconds = 0;
    double previousValue = 0;
    Cause cause = Cause::Dig;
    moth::Vec2 at{};
};

// Told of every event of the run it watches, at once, in order.
class DigRunObserver {
public:
    virtual ~DigRunObserver() = default;
    virtual void runEvent(const DigEvent& event) = 0;
};
