// Timers: catch-up at any frame rate, first firing, one instance per key, repeats and delays,
// and unscheduling or removing from inside a call-back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixture.h"

namespace moth::testing {
namespace {

// Drives node timers through real director steps and counts what their call-backs saw. The fixture
// puts one node into a running scene, since timers are advanced by the director's step, and the
// tests schedule on it or on further nodes of that scene. Counters captured by reference carry the
// results out of the call-backs. Step length and step count together fix the simulated time, from
// which the expected firings follow.
class SchedulerTest : public CoreTest {
protected:
    void SetUp() override { node = runScene()->addChild(std::make_unique<Node>()); }
    Node* node = nullptr;
};

TEST_F(SchedulerTest, ShortTimerCatchesUpAtAnyFrameRate) {
    struct Case {
        float dt;
        int frames;
    };
    // The pairs all add up to one second, so a 0.01 s timer owes 100 firings whether it gets 60
    // frames or a single one.
    for (Case c : {Case{1.f / 60.f, 60}, Case{1.f / 30.f, 30}, Case{0.1f, 10}, Case{1.f, 1}}) {
        SCOPED_TRACE(c.dt);
        Node* n = director().runningScene()->addChild(std::make_unique<Node>());
        int fired = 0;
        float sum = 0.f;
        n->schedule(
            "tick", [&](float dt) { ++fired, sum += dt; }, 0.01f);
        steps(c.frames, c.dt);
        EXPECT_EQ(fired, 100);
        // The call-back is handed its interval, not the frame's length: 100 firings of 0.01 s make
        // 1 s, while passing the frame time would give 100 in the one-frame case.
        EXPECT_NEAR(sum, 1.f, 1e-4f);
        n->removeFromParent();
    }
}

TEST_F(SchedulerTest, FirstFiringComesOneIntervalAfterScheduling) {
    int fired = 0;
    node->schedule(
        "drop", [&](float) { ++fired; }, 0.2f);
    // Eleven steps of 1/60 s are 0.183 s, just short of the interval; the twelfth reaches 0.2 s.
    steps(11);
    EXPECT_EQ(fired, 0);
    steps(1);
    EXPECT_EQ(fired, 1);
    steps(12);
    EXPECT_EQ(fired, 2);
}

TEST_F(SchedulerTest, SchedulingARunningKeyKeepsOneInstanceAndItsProgress) {
    int a = 0;
    node->schedule(
        "t", [&](float) { ++a; }, 0.5f);
    steps(20);
    // Rescheduled every step, as game code does: still one timer, still on its clock.
    for (int i = 0; i < 10; ++i) {
        node->schedule(
            "t", [&](float) { ++a; }, 0.5f);
        steps(1);
    }
    // 20 + 10 steps are 0.5 s. Had rescheduling restarted the clock, nothing would have fired yet.
    EXPECT_EQ(a, 1);
    node->schedule(
        "t", [&](float) { ++a; }, 0.1f);
    steps(60);
    // The same key given a new interval takes it over: 60 steps at 0.1 s add ten firings to the
    // first one.
    EXPECT_EQ(a, 11);
    EXPECT_TRUE(node->isScheduled("t"));
}

TEST_F(SchedulerTest, RepeatCountDelayAndOnce) {
    std::vector<int> at;
    int frame = 0;
    // A repeat count of 2 means two firings after the first, and the delay stands in for the first
    // interval: 0.5 s is frame 30, then one every six frames.
    node->schedule(
        "r", [&](float) { at.push_back(frame); }, 0.1f, 2, 0.5f);
    int once = 0;
    node->scheduleOnce(
        "o", [&](float) { ++once; }, 0.25f);
    // Stepped by hand so that the call-back can read the number of the frame it fires in.
    for (frame = 1; frame <= 120; ++frame) director().step(1.f / 60.f);
    EXPECT_EQ(at, (std::vector<int>{30, 36, 42}));
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(node->isScheduled("r"));
    EXPECT_FALSE(node->isScheduled("o"));
}

TEST_F(SchedulerTest, UnschedulingInsideCallbacks) {
    int self = 0, other = 0, rearmed = 0;
    node->schedule(
        "other", [&](float) { ++other; }, 0.f);
    node->schedule(
        "self",
        [&](float) {
            ++self;
            node->unschedule("self");
            node->unschedule("other");
        },
        0.01f);
    // Catching up three firings in one frame stops after the first.
    director().step(0.03f);
    EXPECT_EQ(self, 1);
    steps(5);
    EXPECT_EQ(self, 1);
    // At most one, because "other" may have had its turn in the first step before "self"
    // unscheduled it.
    EXPECT_LE(other, 1);

    // A once-timer that schedules itself again keeps going, one firing per interval.
    std::function<void(float)> again = [&](float) {
        ++rearmed;
        // The key is armed again while its own last firing is still running, so ending the old
        // timer must not take the new one with it.
        node->scheduleOnce("again", again, 0.1f);
    };
    node->scheduleOnce("again", again, 0.1f);
    steps(60);
    EXPECT_EQ(rearmed, 10);
}

TEST_F(SchedulerTest, RemovingTheNodeInsideItsCallbackStopsEverything) {
    struct Probe : Node {
        bool* destroyed;
        explicit Probe(bool* d) : destroyed(d) {}
        ~Probe() override { *destroyed = true; }
    };
    bool destroyed = false;
    int fired = 0, sibling = 0;
    Probe* p = director().runningScene()->addChild(std::make_unique<Probe>(&destroyed));
    p->schedule(
        "a",
        [&](float) {
            ++fired;
            p->removeFromParent();
            EXPECT_FALSE(destroyed); // alive until the end of the step
        },
        0.01f);
    p->schedule(
        "b", [&](float) { ++sibling; }, 0.01f);
    p->runAction(std::unique_ptr<Action>()); // a null action is ignored
    // Long enough for five firings of each timer; the removal in the first one cancels the other
    // four and the sibling's as well.
    director().step(0.05f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(sibling, 0);
    EXPECT_TRUE(destroyed);
}

TEST_F(SchedulerTest, UpdatesAndTimersStartedDuringAStepWaitForTheNext) {
    struct Updating : Node {
        std::vector<float> dts;
        void update(float dt) override { dts.push_back(dt); }
    };
    auto* u = director().runningScene()->addChild(std::make_unique<Updating>());
    int late = 0;
    node->scheduleOnce(
        "start",
        [&](float) {
            u->scheduleUpdate();
            node->schedule(
                "late", [&](float) { ++late; }, 0.f);
        },
        0.f);
    director().step(0.02f);
    EXPECT_TRUE(u->dts.empty());
    EXPECT_EQ(late, 0);
    director().step(0.03f);
    // One entry of 0.03: the 0.02 s of the step that started the update is not added to it.
    EXPECT_EQ(u->dts, std::vector<float>{0.03f});
    EXPECT_EQ(late, 1);
    // Timers freeze with the director and with their node, updates too.
    director().pause();
    director().step(0.03f);
    director().resume();
    u->pause();
    director().step(0.03f);
    // The paused director held back both; in the step after resuming, only u was paused, so the
    // timer on the other node went on to 2.
    EXPECT_EQ(u->dts.size(), 1u);
    EXPECT_EQ(late, 2);
}

} // namespace
} // namespace moth::testing
