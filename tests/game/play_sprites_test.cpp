// The player sprite's animations: frames and delays, which step ends in standing, death,
// the attack sequence and the finish spin and jump.
#include "PlayScenario.h"

#include "play/PlayerSprite.h"

using moth::Vec2;

// Drives one PlayerSprite in a running scene by advancing the app's clock, then reads back its
// frame name, scale, position, rotation and the tagged actions still alive. SetUp() gives each
// test the same pose: frame wstop00, scale 0.4, position (181, 220). The attack and finish tests
// expect the sprite back at that position. The scene takes ownership of the sprite in addChild(),
// so player is a borrowed pointer, good only while that scene lives.
class PlayerSpriteTest : public PlayScenario {
protected:
    void SetUp() override {
        PlayScenario::SetUp();
        auto scene = std::make_unique<moth::Scene>();
        auto sprite = std::make_unique<PlayerSprite>(0);
        sprite->setInit("wstop00");
        sprite->setScale(0.4f);
        sprite->setPosition(181, 220);
        player = scene->addChild(std::move(sprite));
        app->director().runWithScene(std::move(scene));
    }
    // An action that has ended or been stopped is no longer found by its tag, so null means not
    // running.
    bool running(int tag) { return player->getActionByTag(tag) != nullptr; }
    PlayerSprite* player = nullptr;
};

TEST_F(PlayerSpriteTest, StepsShowTheirFourFramesThenStand) {
    struct Case {
        const char* prefix;
        int tag;
    };
    for (Case c : {Case{"wleft", PlayerSprite::kLeftTag}, Case{"wright", PlayerSprite::kRightTag},
                   Case{"wdown", PlayerSprite::kDownTag}}) {
        SCOPED_TRACE(c.prefix);
        if (c.tag == PlayerSprite::kLeftTag) player->setLeftAnimation();
        if (c.tag == PlayerSprite::kRightTag) player->setRightAnimation();
        if (c.tag == PlayerSprite::kDownTag) player->setDownAnimation();
        EXPECT_TRUE(running(c.tag));
        for (int frame = 0; frame < 4; ++frame) {
            // One kFrame is enough to show frame 0; each further 0.08 s moves on by one, so the
            // names run from wleft00 to wleft03.
            app->advance(frame == 0 ? kFrame : 0.08);
            EXPECT_EQ(player->displayName(), std::string(c.prefix) + "0" + std::to_string(frame));
        }
        // The last frame also lasts 0.08 s; the extra kFrame carries the clock past the end of the
        // step.
        app->advance(0.08 + kFrame);
        EXPECT_FALSE(running(c.tag));
        EXPECT_TRUE(running(PlayerSprite::kStandTag));
        EXPECT_EQ(player->displayName(), "wstop00");
    }
}

TEST_F(PlayerSpriteTest, DropAnimationAlternatesItsTwoFramesForEver) {
    player->setDropAnimation();
    app->advance(0.1);
    EXPECT_EQ(player->displayName(), "wdrop00");
    app->advance(0.2);
    EXPECT_EQ(player->displayName(), "wdrop01");
    app->advance(10.0);
    EXPECT_TRUE(running(PlayerSprite::kDropTag));
}

TEST_F(PlayerSpriteTest, ANewStepCancelsTheRunningOneAndItsEnd) {
    player->setRightAnimation();
    app->advance(0.1);
    // A step lasts 4 x 0.08 = 0.32 s. The right one would end at 0.32 and the left one, started at
    // 0.1, ends at 0.42, so the checks at 0.35 and 0.45 fall on either side of that end.
    player->setLeftAnimation();
    EXPECT_FALSE(running(PlayerSprite::kRightTag));
    // Where the right step would have ended, the left one is still running.
    app->advance(0.25);
    EXPECT_TRUE(running(PlayerSprite::kLeftTag));
    EXPECT_FALSE(running(PlayerSprite::kStandTag));
    app->advance(0.1);
    EXPECT_TRUE(running(PlayerSprite::kStandTag));
}

TEST_F(PlayerSpriteTest, DeathStaysOnItsLastFrameAndCancelsAPendingStep) {
    player->setDownAnimation();
    app->advance(0.1);
    player->setDeadAnimation();
    app->advance(1.0);
    EXPECT_EQ(player->displayName(), "wdead03");
    EXPECT_FALSE(running(PlayerSprite::kStandTag));
    EXPECT_FALSE(running(PlayerSprite::kDownTag));
}

TEST_F(PlayerSpriteTest, AttackGrowsPlaysThreeTimesShrinksThenRestoresTheStand) {
    player->setAttackAnimation();
    app->advance(0.5 + kFrame);
    EXPECT_FLOAT_EQ(player->scale(), 2.0f);
    player->setPosition(10, 10); // restored at the end whatever happened meanwhile
    // Three plays of 0.96 s make 2.88 s, then 0.5 s goes to shrinking.
    app->advance(2.88 + 0.5);
    EXPECT_EQ(player->displayName(), "wstop00");
    EXPECT_FLOAT_EQ(player->scale(), 0.4f);
    EXPECT_EQ(player->position(), Vec2(181, 220));
    EXPECT_TRUE(running(PlayerSprite::kStandTag));
}

TEST_F(PlayerSpriteTest, StoppingTheDigStopsTheAttackWhereItIs) {
    player->setAttackAnimation();
    // At 1.0 s the growth is over and the shrinking far off, so the scale is 2.0. Five more
    // seconds would finish the whole sequence if it were still running.
    app->advance(1.0);
    player->stopDownAnimation();
    float scale = player->scale();
    app->advance(5.0);
    EXPECT_FLOAT_EQ(player->scale(), scale);
    EXPECT_FLOAT_EQ(scale, 2.0f);
    EXPECT_FALSE(running(PlayerSprite::kStandTag));
}

TEST_F(PlayerSpriteTest, FinishSpinsHalfTurnsFourTimesAndJumpsInPlace) {
    player->setStandAnimation();
    player->setFinishAnimation();
    app->advance(1.0);
    EXPECT_GT(player->positionY(), 220);
    app->advance(1.0 + kFrame);
    EXPECT_FLOAT_EQ(player->rotationX(), 0);
    // Four half turns of -180 degrees add up; the angle is not brought back to 0.
    EXPECT_FLOAT_EQ(player->rotationY(), -720);
    EXPECT_EQ(player->position(), Vec2(181, 220));
    EXPECT_TRUE(running(PlayerSprite::kStandTag)) << "the finish runs on top of the stand";
}
