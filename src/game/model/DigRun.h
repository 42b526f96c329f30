// A dig run with no scene nodes: the board and its generation, the same-colour group search,
// the falls, the items, the life and attack gauges, the score, the depth and its goal, the
// run clock and the record decision. The play layer asks it what a move, a landing or a
// pick-up does, animates the answer and tells it when a block has gone; every change is
// recorded as a DigEvent for the views and the bots. GameSettings is its facade.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "model/DigEvent.h"
#include "model/RunDice.h"
#include "state/GameCodes.h"

class BlockBoard;
struct ArcadeRecord;
struct PlacedKind;

class DigRun {
public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 55;
    static constexpr int kTopRow = kRows - 1;
    static constexpr int kClearGroundRows = 5;
    static constexpr int kFullLife = 100;
    static constexpr int kLowLife = 30; // at or under it the life read-out turns red
    static constexpr int kHardBlockDamage = 20;
    static constexpr int kAttackFull = 100;      // the gauge at which the attack starts
    static constexpr int kAttackStep = 10;       // what one attack item adds
    static constexpr int kBlockPoints = 30;      // per block removed, times the bonus ratio
    static constexpr int kMostRunCoins = 998;    // a coin item adds one up to here (999)
    static constexpr int kMostRandomCoins = 100; // the random item's coin stops earlier
    static constexpr int kTimeDropSeconds = 30;
    static constexpr int kSlowDrainSeconds = 30;

    // Draws come from `dice`, which outlives the run.
    explicit DigRun(RunDice& dice);

    // --- the board -----------------------------------------------------------------------
    // A fresh board of `level` from that level list; resets the run's values but not its
    // clock, gauges or goal (a run goes on over several boards).
    void newBoard(int level, const std::string& levelList);
    void generate(const std::string& levelList);
    void clearDropMap();
    // Fills the drop map: how many open cells lie under each block of each column.
    void measureFalls();
    void countGapsAbove(int column, int row);
    // Appends the resting same-code group around (column, row) to searchPoints, as the
    // blocks standing on `blocks` show it.
    void findGroup(BlockBoard& blocks, int column, int row, int code);
    // The group a dig or a landing at (column, row) takes, searched afresh (none without
    // blocks to search).
    std::vector<moth::Vec2> groupAt(BlockBoard* blocks, int column, int row, int code);
    int randomColumn() const;
    int cell(int column, int row) const;
    static bool onBoard(int column, int row) {
        return column >= 0 && column < kColumns && row >= 0 && row < kRows;
    }

    // --- falls ---------------------------------------------------------------------------
    static constexpr int kNotFalling = -1;
    // Whether the block at (column, row) is on its way there, and the row it fell from.
    bool isFalling(int column, int row) const {
        return onBoard(column, row) && fallingFrom_[column][row] != kNotFalling;
    }
    int fallingFromRow(int column, int row) const { return fallingFrom_[column][row]; }
    // How far the block at (column, row) falls by the last measureFalls (0: it stays).
    int fallOf(int column, int row) const { return map[column][row]; }
    // A block at rest wobbles this long before it comes down; one already falling and sent
    // further turns down after the shorter pause. Then it takes dropTime for every row from
    // where it started, and one more.
    static constexpr double kFallWobbleSeconds = 0.4;
    static constexpr double kFallTurnSeconds = 0.1;
    // The block at (column, row) moves down `cells` rows on the board, its fall shown from
    // `now` (running seconds).
    void blockFalls(int column, int row, int cells, double now = 0);
    // The board row, fractional, that the block bound for (column, row) is shown level with
    // at `now`: the row it fell from while it wobbles, then lower at the pace of its fall,
    // the cell itself once it is down. What the player sees, for the views and the bots.
    double shownRow(int column, int row, double now) const;
    // A falling block came to rest: its chain, if its resting same-colour group is three or
    // more (empty otherwise). `code` and `resting` are what stands at its cell now.
    std::vector<moth::Vec2> blockLands(BlockBoard* blocks, int column, int row, int code,
                                       bool resting);
    // The cell is emptied without an event (a taken item, a row scrolled away).
    void clearCell(int column, int row);
    // The block at (column, row) becomes `code` (the attack turns hard blocks into items).
    void changeCell(int column, int row, int code);
    // The block at (column, row) is taken off the board.
    void removeBlock(int column, int row, int code, int chain, DigEvent::Cause cause);
    // A removed block has gone from the screen: it scores.
    void blockCleared();

    // --- moves ---------------------------------------------------------------------------
    // The player dropped a row deeper.
    void descend();
    // A hard block broke under a dig at `at` (window point): it costs life.
    void hardBlockBroken(int column, int row, moth::Vec2 at);

    // --- items ---------------------------------------------------------------------------
    // Applies the item `code` taken at (column, row), `at` its window point; true only when
    // it started the attack.
    bool takeItem(int code, int column, int row, moth::Vec2 at);
    // The random item's outcome (0 .. 7) at (column, row).
    void randomOutcome(int outcome, int column, int row, moth::Vec2 at);
    // The cells an area effect clears, in order (the last one starts the falls).
    static std::vector<moth::Vec2> starCells(int row);
    static std::vector<moth::Vec2> thunderCells(int column, int row);
    static std::vector<moth::Vec2> bombCells(int column, int row);
    void startTimeDrop();
    // One second of the time drop; true when it ended (the normal pace is back).
    bool timeDropTick();
    // The attack's band is cleared: play goes on.
    void endAttack();
    // The row the attack clears around, and the hard blocks' fate in its band.
    int attackRow() const { return attackRow_; }
    int attackGauge() const { return attackGauge_; }
    void setAttackGauge(int value);

    // --- life ----------------------------------------------------------------------------
    void damage(int amount, moth::Vec2 at = {}, bool byBlock = false);
    // Life back by the cure item `code` (kLife or kMaxLife).
    void cure(int code, moth::Vec2 at = {});
    // One second of life drain; ends the run when life is out.
    void lifeTick();
    // A falling ground block reached the player.
    void crush(int column, int row, int code);
    // The run is over without its goal.
    void lose(DigEvent::Cause cause);

    // --- the run -------------------------------------------------------------------------
    // A new run: clock, gauges and counters back to their start, `goalDepth` (0: none;
    // `zeroIsReached`: a goal of 0 is reached at once) and whether its time is taken.
    void startRun(int goalDepth, bool zeroIsReached, bool timed, double dropTime);
    void entryDone(double now); // the clock starts
    bool goalMet() const;
    // The goal's clear ground was dug at `now`: the clock stops.
    void reachGoal(double now);
    void clearGroundDug();
    void finish(); // the finish is played out: the run's time is its result
    double runSeconds(double now) const;
    int goalDepth() const { return goalDepth_; }
    bool timesTheRun() const { return timed_; }
    bool isGoalReached() const { return goalReached_; }
    double startTime() const { return startTime_; }
    double endTime() const { return endTime_; }
    // A real from a level list ("dropTime%02d" with n); a safe fall time when it is missing.
    static double levelReal(const std::string& file, const char* format, int n);
    // Whether `value` beats the record `best`; -1 (an unreadable store) is never beaten.
    static bool beatsRecord(const ArcadeRecord& record, double best, double value);
    // The record decision at the end of a run: true (and RecordBeaten) when `value` beats
    // `best`.
    bool settleRecord(const ArcadeRecord& record, int stat, double best, double value);

    // --- the pace of the falls and the drains -------------------------------------------
    double dropTime = 0.3;
    int timeDropCount = kTimeDropSeconds;
    bool slowDrain = false;
    int slowDrainCount = kSlowDrainSeconds;
    // The fall time a time drop or an attack restores.
    double restoredDropTime = 0.3;

    // --- observers and the event log ----------------------------------------------------
    void addObserver(DigRunObserver* observer);
    void removeObserver(DigRunObserver* observer);
    // The events since the last take, oldest first (the log keeps the last kLogSize).
    std::vector<DigEvent> takeEvents();
    const std::vector<DigEvent>& events() const { return log_; }
    static constexpr std::size_t kLogSize = 4096;

    // --- the run's values (GameSettings' accessors read and write these) ----------------
    int hp = kFullLife, score = 0, totalScore = 0, turnCount = 0, bonusRatio = 1, level = 1,
        distance = 0, storyLevel = 1, maxNumY = 49, mode = Mode::kStory;
    double time = 0, coin = 0;
    bool animation = false, scoreAnimation = false, gameOver = false, comboNow = false,
         wait = false, attacking = false;

    int board[kColumns][kRows];
    int map[kColumns][kRows];
    std::vector<moth::Vec2> searchPoints;
    int startY = kTopRow;
    int endY = 50;
    // The column the player stands in (he stands on row startY + 1).
    int playerColumn = 4;

private:
    RunDice* dice_;

    void emit(DigEvent event);
    void scoreChanged();

    std::vector<DigRunObserver*> observers_;
    int telling_ = 0;
    std::vector<DigEvent> log_;
    void clearFalls();

    int mapCounter_ = 0;
    int fallingFrom_[kColumns][kRows];
    // How each fall is shown: from which height, when it turns down, and for how long.
    struct FallShown {
        double from = 0, start = 0, pause = 0, seconds = 0;
    };
    FallShown fallShown_[kColumns][kRows];
    int attackRow_ = 0;
    int attackGauge_ = 0;
    int goalDepth_ = 0;
    bool zeroIsReached_ = false;
    bool timed_ = false;
    bool goalReached_ = false;
    double startTime_ = 0, endTime_ = 0;
};
