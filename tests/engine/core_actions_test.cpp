// Actions: exact time division and end states, composition, easing, stopping, and when a
// newly started action first runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/actions/Actions.h"

namespace moth::testing {
namespace {

class ActionsTest : public CoreTest {
protected:
    void SetUp() override { node = runScene()->addChild(std::make_unique<Node>()); }
    Node* node = nullptr;
};

TEST_F(ActionsTest, SequenceOfMoveCallbackFadeEndsExactlyOnTime) {
    int calledAtStep = -1;
    int step = 0;
    node->runAction(Sequence::create(MoveBy::create(0.5f, {40, -20}),
                                     CallFunc::create([&] { calledAtStep = step; }),
                                     FadeOut::create(1.f)));
    for (step = 1; step <= 89; ++step) director().step(1.f / 60.f);
    // One frame short of 1.5 s: moved and called back (at the 30th frame), not yet faded out.
    EXPECT_EQ(calledAtStep, 30);
    EXPECT_EQ(node->position(), Vec2(40, -20));
    EXPECT_GT(node->opacity(), 0);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    director().step(1.f / 60.f);
    EXPECT_EQ(node->opacity(), 0);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, TimeIsDividedExactlyAtAnyFrameRate) {
    for (float dt : {1.f / 60.f, 1.f / 30.f, 0.07f, 0.25f, 2.f}) {
        SCOPED_TRACE(dt);
        Node* n = director().runningScene()->addChild(std::make_unique<Node>());
        float doneAt = -1.f, t = 0.f;
        n->runAction(Sequence::create(MoveBy::create(0.3f, {40, 0}), MoveBy::create(0.3f, {0, 40}),
                                      CallFunc::create([&] { doneAt = t; })));
        while (t < 3.f) {
            t += dt;
            director().step(dt);
        }
        EXPECT_EQ(n->position(), Vec2(40, 40));
        // The call-back comes in the first frame that reaches 0.6 s.
        EXPECT_GE(doneAt, 0.6f - 1e-4f);
        EXPECT_LT(doneAt, 0.6f + dt);
    }
}

TEST_F(ActionsTest, MovesRunningTogetherAddUp) {
    // A layer that slides up 80 points while a second 40-point slide starts part-way.
    node->runAction(MoveBy::create(0.3f, {0, 80}));
    director().step(0.1f);
    node->runAction(MoveBy::create(0.3f, {0, 40}));
    director().step(0.1f);
    director().step(0.4f);
    EXPECT_FLOAT_EQ(node->positionY(), 120.f);
    // A move to a point still ends on it.
    node->runAction(MoveTo::create(0.2f, {5, 5}));
    node->runAction(MoveBy::create(0.1f, {0, 30}));
    director().step(0.05f);
    director().step(0.06f); // the slide is over, the move to (5, 5) is not
    director().step(0.5f);
    EXPECT_EQ(node->position(), Vec2(5, 5));
}

TEST_F(ActionsTest, RepeatCarriesLeftoverTimeIntoTheNextRound) {
    int rounds = 0;
    node->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.1f, {1, 0}), CallFunc::create([&] { ++rounds; })), 5));
    director().step(0.35f);
    EXPECT_EQ(rounds, 3);
    EXPECT_FLOAT_EQ(node->positionX(), 3.5f);
    director().step(0.35f);
    EXPECT_EQ(rounds, 5);
    EXPECT_EQ(node->positionX(), 5.f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverCountsRoundsTheSameInShortAndLongFrames) {
    Node* other = director().runningScene()->addChild(std::make_unique<Node>());
    int fine = 0, coarse = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++fine; }))));
    other->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++coarse; }))));
    other->pause();
    steps(60);
    other->resume();
    node->pause();
    director().step(1.f);
    EXPECT_EQ(fine, 10);
    EXPECT_EQ(coarse, 10);
    // Repeat and RepeatForever start the next round in the step the last one ended.
    std::vector<int> repeatAt, foreverAt;
    int frame = 0;
    auto round = [&frame](std::vector<int>& at) {
        return Sequence::create(CallFunc::create([&] { at.push_back(frame); }),
                                DelayTime::create(0.1f));
    };
    Node* third = director().runningScene()->addChild(std::make_unique<Node>());
    third->runAction(Repeat::create(round(repeatAt), 3));
    third->runAction(RepeatForever::create(round(foreverAt)));
    for (frame = 1; frame <= 12; ++frame) director().step(1.f / 60.f);
    EXPECT_EQ(repeatAt, (std::vector<int>{1, 6, 12}));
    EXPECT_EQ(foreverAt, repeatAt);
    // A round of no length runs once per step rather than hanging the step.
    int instant = 0;
    node->resume();
    node->stopAllActions();
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++instant; })));
    steps(3);
    EXPECT_EQ(instant, 3);
}

TEST_F(ActionsTest, SpawnLastsAsLongAsItsLongestPart) {
    bool after = false;
    node->runAction(
        Sequence::create(Spawn::create(MoveTo::create(1.f, {100, 50}), ScaleTo::create(0.5f, 0.4f)),
                         CallFunc::create([&] { after = true; })));
    steps(30);
    EXPECT_EQ(node->scale(), 0.4f);
    EXPECT_FALSE(after);
    steps(30);
    EXPECT_EQ(node->position(), Vec2(100, 50));
    EXPECT_TRUE(after);
}

TEST_F(ActionsTest, EasingsKeepTheirEndPoints) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Action>()> make;
        bool overshootsBackwards;
    };
    std::vector<Case> cases = {
        {"bounce-out",
         [] {
             return EaseBounceOut::create(MoveTo::create(1.f, {100, 0}));
         },
         false},
        {"back-in",
         [] {
             return EaseBackIn::create(MoveTo::create(1.f, {100, 0}));
         },
         true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = director().runningScene()->addChild(std::make_unique<Node>());
        n->runAction(c.make());
        steps(12);
        EXPECT_EQ(n->positionX() < 0.f, c.overshootsBackwards);
        steps(48);
        EXPECT_EQ(n->position(), Vec2(100, 0));
    }
}

TEST_F(ActionsTest, BlinkTogglesAndRestoresVisibility) {
    for (bool visible : {true, false}) {
        SCOPED_TRACE(visible);
        Node* n = director().runningScene()->addChild(std::make_unique<Node>());
        n->setVisible(visible);
        n->runAction(Blink::create(1.f, 4));
        std::vector<bool> seen;
        for (int i = 0; i < 59; ++i) {
            director().step(1.f / 60.f);
            seen.push_back(n->isVisible());
        }
        EXPECT_NE(std::count(seen.begin(), seen.end(), true), 0);
        EXPECT_NE(std::count(seen.begin(), seen.end(), false), 0);
        director().step(1.f / 60.f);
        EXPECT_EQ(n->isVisible(), visible);
    }
    // Stopped half way, it also gives the visibility back.
    node->runAction(Blink::create(1.f, 2));
    steps(10);
    EXPECT_FALSE(node->isVisible());
    node->stopAllActions();
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionsTest, JumpRotateAndSkewEndExactly) {
    node->setPosition(10, 20);
    node->runAction(JumpBy::create(0.5f, {0, 0}, 30, 2));
    node->runAction(RotateBy::create(0.5f, 90, -45));
    node->runAction(SkewBy::create(0.5f, 10, 5));
    steps(7); // a quarter of the way: top of the first hop
    EXPECT_GT(node->positionY(), 40.f);
    steps(23);
    EXPECT_EQ(node->position(), Vec2(10, 20));
    EXPECT_EQ(node->rotationX(), 90.f);
    EXPECT_EQ(node->rotationY(), -45.f);
    EXPECT_EQ(node->skewX(), 10.f);
    EXPECT_EQ(node->skewY(), 5.f);
}

TEST_F(ActionsTest, StoppingByTagAndFromInsideACallback) {
    Node* child = node->addChild(std::make_unique<Node>());
    child->runAction(MoveBy::create(1.f, {10, 0}));
    Action* tagged = node->runAction(MoveBy::create(1.f, {0, 10}));
    tagged->setTag(7);
    node->runAction(FadeTo::create(1.f, 0));
    EXPECT_EQ(node->getActionByTag(7), tagged);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);

    bool rest = false;
    node->runAction(Sequence::create(CallFunc::create([&] { node->stopAllActions(); }),
                                     CallFunc::create([&] { rest = true; })));
    director().step(0.5f);
    // The sequence stopped itself at once; the child's actions are its own.
    EXPECT_FALSE(rest);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(node->positionY(), 0.f);
    EXPECT_EQ(child->numberOfRunningActions(), 1u);
    EXPECT_FLOAT_EQ(child->positionX(), 5.f);
}

TEST_F(ActionsTest, AnActionStartedDuringAStepFirstRunsInTheNextOne) {
    Node* late = director().runningScene()->addChild(std::make_unique<Node>());
    node->runAction(CallFunc::create([&] { late->runAction(MoveBy::create(0.1f, {6, 0})); }));
    director().step(1.f / 60.f);
    EXPECT_EQ(late->positionX(), 0.f);
    director().step(1.f / 60.f);
    EXPECT_FLOAT_EQ(late->positionX(), 1.f);
}

// Nodes take their turns in the order they first ran an action, also once they were idle
// for a while, and one given an action from a call-back runs it in the next step.
TEST_F(ActionsTest, NodesTakeTurnsInTheOrderTheyFirstRanAnAction) {
    Scene* scene = director().runningScene();
    Node* a = scene->addChild(std::make_unique<Node>());
    Node* b = scene->addChild(std::make_unique<Node>());
    Node* c = scene->addChild(std::make_unique<Node>());
    std::string log;
    auto note = [&](char ch) { return CallFunc::create([&log, ch] { log += ch; }); };
    a->runAction(note('a'));
    b->runAction(note('b'));
    steps(2);
    EXPECT_EQ(log, "ab");
    log.clear();
    c->runAction(note('c'));
    b->runAction(note('b'));
    a->runAction(note('a'));
    steps(1);
    EXPECT_EQ(log, "abc");
    log.clear();
    c->runAction(CallFunc::create([&] {
        log += 'c';
        a->runAction(note('A'));
    }));
    b->runAction(note('b'));
    steps(1);
    EXPECT_EQ(log, "bc");
    b->runAction(note('B'));
    steps(1);
    EXPECT_EQ(log, "bcAB");
    // A node gone and a new one: the newcomer takes the last turn.
    a->removeFromParent();
    Node* d = scene->addChild(std::make_unique<Node>());
    log.clear();
    d->runAction(note('d'));
    c->runAction(note('c'));
    steps(1);
    EXPECT_EQ(log, "cd");
}

TEST_F(ActionsTest, ActionsWaitUntilTheNodeRunsAndFreezeWhilePaused) {
    auto loose = std::make_unique<Node>();
    loose->runAction(MoveBy::create(0.5f, {30, 0}));
    steps(10);
    EXPECT_EQ(loose->positionX(), 0.f);
    Node* n = director().runningScene()->addChild(std::move(loose));
    steps(15);
    EXPECT_FLOAT_EQ(n->positionX(), 15.f);

    n->pause();
    Node* kid = n->addChild(std::make_unique<Node>());
    kid->runAction(MoveBy::create(0.5f, {0, 30}));
    steps(15);
    EXPECT_FLOAT_EQ(n->positionX(), 15.f);   // frozen where it was
    EXPECT_FLOAT_EQ(kid->positionY(), 15.f); // the child is not paused
    n->resume();
    steps(15);
    EXPECT_EQ(n->positionX(), 30.f);

    // The director's pause freezes everything, and resume continues.
    node->runAction(MoveBy::create(0.5f, {30, 0}));
    director().pause();
    steps(30);
    EXPECT_EQ(node->positionX(), 0.f);
    director().resume();
    steps(30);
    EXPECT_EQ(node->positionX(), 30.f);
}

} // namespace
} // namespace moth::testing
