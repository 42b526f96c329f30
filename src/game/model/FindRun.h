// A word-find run with no scene nodes: its clock (counting up for the timed modes, down for
// the answer-count modes), the traced cells, the answers and misses, the hints and their time
// cost, whether the game is over (one fact) and the result: the record decision and the coins.
// FindGameSettings is its facade and keeps the board and the questions it is played on.
#pragma once

#include <vector>

#include "engine/base/Types.h"

// What a finished run shows and pays.
struct FindResult {
    int value = 0;          // the time (timed) or the answers (answer-count)
    int best = 0;           // the record before this run (0: none)
    bool newRecord = false; // `value` is the record now
    int coins = 0;          // paid for this run
};

class FindRun {
public:
    static constexpr int kMaxGrid = 6;
    static constexpr int kMaxCells = kMaxGrid * kMaxGrid;
    static constexpr int kMaxCodes = 36;      // longest answer or math question
    static constexpr int kMaxQuestions = 100; // puzzles of one file that a game can use
    static constexpr int kStartSeconds = 120; // the answer-count modes' clock
    static constexpr int kHintSeconds = 5;    // what a hint costs on either clock

    // --- the clock -----------------------------------------------------------------------
    // A new run: every counter back to its start.
    void start();
    // One second of a timed run.
    void tickUp() { ++timer; }
    // One second of an answer-count run; true when its clock has run out.
    bool tickDown();
    // A hint was shown: it costs time on the run's clock. True when that ran the clock out.
    bool hintTaken(bool answerCount);

    // --- answers -------------------------------------------------------------------------
    void answered() { ++numAnswers; }
    void missed() { ++missCount; }

    // --- the end -------------------------------------------------------------------------
    bool isOver() const { return over_; }
    void setOver(bool over) { over_ = over; }
    // The result of a timed run of `seconds` against `best`, a run that asked nothing
    // (`played` false) setting no record and earning nothing.
    static FindResult timedResult(int seconds, int best, bool played, int coins);
    // The result of an answer-count run.
    static FindResult countResult(int answers, int best, bool played, int coins);
    // Whether this run's result was settled (its record and coins are in the store).
    bool isResultSettled() const { return resultSettled_; }
    void settleResult() { resultSettled_ = true; }

    // --- the run's values (FindGameSettings' accessors read and write these) ------------
    int timer = 0;
    int remainTime = kStartSeconds;
    int missCount = 0;
    int numAnswers = 0;
    int hintCount = 0;
    // The cells traced so far, in order.
    std::vector<moth::Vec2> trace;

    // --- the grid and the question (FindGameSettings lays them out) --------------------
    int letterBoard[kMaxGrid][kMaxGrid]{}; // [x][y] character codes
    int questionVector[kMaxCodes]{};       // the answer's codes
    int questionLength = 0;
    int questionNumber[kMaxQuestions]{}; // puzzle indices in the order asked
    int questionNumberCount = 0;
    moth::Vec2 hintVector[kMaxCells]; // the answer's path on the grid
    int hintVectorLength = 0;
    moth::Vec2 gridPoints[kMaxCells]; // entry x * rows + y holds (x, y)
    int questionTotal = 0;            // usable puzzles of the current file

private:
    bool over_ = false;
    bool resultSettled_ = false;
};
