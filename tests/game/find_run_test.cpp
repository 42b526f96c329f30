// The word-find run model: the hint's cost on either clock, the clock running out, and the
// result decision (record and coins) for timed and answer-count runs.
#include <gtest/gtest.h>

#include "model/FindRun.h"

TEST(FindRun, AHintCostsFiveSecondsOnEitherClockAndCanRunTheCountdownOut) {
    FindRun run;
    run.start();
    EXPECT_FALSE(run.hintTaken(false));
    EXPECT_EQ(run.timer, FindRun::kHintSeconds);
    run.remainTime = 2 * FindRun::kHintSeconds;
    EXPECT_FALSE(run.hintTaken(true));
    EXPECT_TRUE(run.hintTaken(true)) << "the second hint spends the last five seconds";
    run.remainTime = 2;
    EXPECT_FALSE(run.tickDown());
    EXPECT_TRUE(run.tickDown());
    run.setOver(true);
    run.start();
    EXPECT_FALSE(run.isOver());
    EXPECT_EQ(run.remainTime, FindRun::kStartSeconds);
}

TEST(FindRun, TheResultDecidesTheRecordAndTheCoins) {
    struct Case {
        bool timed;
        int value, best;
        bool played;
        bool newRecord;
        int coins;
    };
    const Case cases[] = {
        {true, 50, 0, true, true, 10},   // a first time is a record
        {true, 50, 40, true, false, 10}, // slower than the best
        {true, 30, 40, true, true, 10},  // faster
        {true, 30, 0, false, false, 0},  // nothing was asked: no record, no coins
        {false, 0, 0, true, false, 8},   // no answer is no record
        {false, 1, 0, true, true, 8},    {false, 5, 5, true, false, 8}, // equal is not better
        {false, 6, 5, false, true, 0}, // the answers count even when the file ran dry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.timed << " " << c.value << " " << c.best);
        const FindResult r = c.timed ? FindRun::timedResult(c.value, c.best, c.played, 10)
                                     : FindRun::countResult(c.value, c.best, c.played, 8);
        EXPECT_EQ(r.newRecord, c.newRecord);
        EXPECT_EQ(r.coins, c.coins);
        EXPECT_EQ(r.best, c.best);
    }
}
