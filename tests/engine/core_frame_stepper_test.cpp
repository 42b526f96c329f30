// FrameStepper: whole steps out of real time, the remainder carried, a stall capped.
#include <gtest/gtest.h>

#include "engine/core/FrameStepper.h"

using moth::FrameStepper;

// Feeds clock readings to a stepper after a start time and compares the number of steps each
// reading makes due, first by a table of exact sums, then by ten simulated seconds at several
// frame rates.
TEST(CoreFrameStepper, TurnsRealTimeIntoWholeStepsAndCapsAStall) {
    FrameStepper s(0.25, 8);
    s.start(10.0);
    // Binary fractions, so every sum is exact.
    const struct {
        double now;
        int steps;
        const char* why;
    } frames[] = {
        {10.125, 0, "less than a step"},
        {10.375, 1, "one step, 0.125 carried"},
        {10.5, 1, "the carried part makes a step"},
        {10.625, 0, "0.125 pending"},
        {11.25, 3, "0.75 pending: three steps"},
        {11.0, 0, "a clock stepping back adds nothing"},
        {11.125, 0, "and counts on from where it went"},
        {11.25, 1, ""},
        {20.0, 8, "a stall runs at most eight steps"},
        {20.125, 0, "and the rest of it is dropped"},
        {20.25, 1, ""},
    };
    for (const auto& f : frames) EXPECT_EQ(s.due(f.now), f.steps) << f.now << ": " << f.why;
}

TEST(CoreFrameStepper, SixtyStepsInASecondAtAnyFrameRate) {
    for (double fps : {30.0, 59.94, 60.0, 144.0, 240.0}) {
        FrameStepper s; // 1/60 s, as the game runs
        s.start(0.0);
        int total = 0;
        // For 59.94 this truncates 599.4 to 599 frames, which end at about 9.993 s, so a full 600
        // steps may not be reached; hence the tolerance of one.
        const int frames = int(fps * 10);
        // Each time comes from the frame index, so rounding does not build up in the clock.
        for (int i = 1; i <= frames; ++i) total += s.due(i / fps);
        EXPECT_NEAR(total, 600, 1) << fps << " frames a second";
    }
}
