// Life and the end of a run: damage and cure with the label colours, the drain and its slow
// form, the game over; clear ground, the next board, the goal of each mode, the finish and
// the run's time.
#include "PlayScenario.h"

#include "engine/scene/Sprite.h"
#include "hud/StopLayer.h"

using moth::Vec2;

class LifeAndRuns : public PlayScenario {
protected:
    PlayerSprite* player() { return GameLayer::sharedScene()->getPlayer(); }

    void restart() {
        app->director().replaceScene(std::make_unique<moth::Scene>());
        app->advance(kFrame);
        GameSettings::end();
    }

    // Recolours `column` of the current board from row 54 down to row 5 so that no block
    // there shares its colour with a neighbour: each dig takes one block, and the player goes
    // down the column one row per dig.
    void makeColumnDiggable(GameLayer* layer, int column) {
        GameSettings* s = gs();
        for (int r = 54; r >= 5; --r) {
            int code = 0;
            while (code == s->board[column - 1][r] || code == s->board[column + 1][r] ||
                   (r < 54 && code == s->board[column][r + 1])) {
                ++code;
            }
            s->board[column][r] = code;
            if (GRSprite* block = layer->getGRSprite(column, r)) {
                Vec2 at = block->position();
                layer->removeChild(block);
                layer->addBlock(column, r, at);
            }
        }
    }

    // Digs down column 4 until the player stands on the clear ground, then digs
    // it; returns the monotonic time of that dig.
    double digToClearGround(GameLayer* layer) {
        double until = app->director().totalTime() + 60.0;
        while (app->director().totalTime() < until) {
            app->advance(kFrame);
            int r = gs()->getStartY();
            GRSprite* under = layer->getGRSprite(4, r);
            if (player()->getStatus() != GRSprite::kResting || under == nullptr ||
                under->getStatus() != GRSprite::kResting ||
                gs()->board[4][r] != under->getTmpColor()) {
                continue;
            }
            bool clearGround = under->getTmpColor() == 6;
            double now = app->clock.monotonicSeconds();
            layer->movePlayer(Direction::kDown);
            if (clearGround) return now;
        }
        ADD_FAILURE() << "the clear ground was not reached; the player stands on row "
                      << gs()->getStartY();
        return 0;
    }

    // Steps until the next board is laid (the level changes), then makes its column 4
    // diggable.
    void untilNextBoard(GameLayer* layer, int level) {
        double until = app->director().totalTime() + 5.0;
        while (gs()->getLevel() == level && app->director().totalTime() < until)
            app->advance(kFrame);
        ASSERT_NE(gs()->getLevel(), level);
        makeColumnDiggable(layer, 4);
    }

    // Starts a run of `mode` and returns the monotonic time at which its entry ended.
    double startRun(int mode) {
        GameLayer* layer = startArcade(mode);
        layBoard(layer, {});
        makeColumnDiggable(layer, 4);
        const double until = app->director().totalTime() + 10.0;
        while (!layer->isScheduled(PlayLayer::kDropTimer) && app->director().totalTime() < until)
            app->advance(kFrame);
        EXPECT_TRUE(layer->isScheduled(PlayLayer::kDropTimer)) << "the entry did not end";
        return app->clock.monotonicSeconds();
    }
};

TEST_F(LifeAndRuns, DamageAndCureColourTheLifeLabel) {
    // A hard block under the player, a life item to its left and a max-life item to its right.
    GameLayer* layer = startArcade(3);
    layBoard(layer, {"01275812"});
    app->advance(kEntry);
    layer->unschedule(PlayLayer::kLifeTimer);
    PlayHUD* hud = GameLayer::sharedHUD();
    gs()->setHP(25);

    layer->movePlayer(Direction::kDown);
    layer->movePlayer(Direction::kDown);
    EXPECT_EQ(gs()->getHP(), 5);
    EXPECT_EQ(hud->lifeLabel()->color(), moth::colors::red);
    app->advance(0.6); // the player drops into row 54, between the two items
    ASSERT_EQ(gs()->getStartY(), 53);

    layer->movePlayer(Direction::kLeft);
    app->advance(2 * kFrame);
    EXPECT_EQ(gs()->getHP(), 15);
    EXPECT_EQ(hud->lifeLabel()->getString(), "15");
    EXPECT_EQ(hud->lifeLabel()->color(), moth::colors::red);

    layer->movePlayer(Direction::kRight);
    layer->movePlayer(Direction::kRight);
    app->advance(2 * kFrame);
    EXPECT_EQ(gs()->getHP(), 100);
    EXPECT_EQ(hud->lifeLabel()->getString(), "100");
    EXPECT_EQ(hud->lifeLabel()->color(), moth::colors::white);
    EXPECT_FLOAT_EQ(hud->lifeProgressTimer()->getPercentage(), 100);
}

TEST_F(LifeAndRuns, LifeOneEndsTheRunAtTheNextTickWithLifeZero) {
    GameLayer* layer = startArcade(3);
    layBoard(layer, {"01230123"});
    app->advance(kEntry);
    while (gs()->getHP() == 100) app->advance(kFrame); // just after a tick
    gs()->setHP(1);
    app->advance(0.9);
    EXPECT_FALSE(gs()->getGameOver());
    app->advance(0.2);
    EXPECT_TRUE(gs()->getGameOver());
    EXPECT_EQ(gs()->getHP(), 0);
    EXPECT_EQ(gs()->getTime(), 0);
    EXPECT_FALSE(layer->isScheduled(PlayLayer::kLifeTimer));
    EXPECT_NE(player()->getActionByTag(PlayerSprite::kDeadTag), nullptr);
    app->advance(4.1); // the "GameOver" banner, then the result
    EXPECT_TRUE(GameLayer::sharedStopLayer()->isVisible());
    EXPECT_EQ(gs()->getHP(), 0);
}

TEST_F(LifeAndRuns, SlowDrainFromFiftyLeavesFortyOne) {
    GameLayer* layer = startArcade(3);
    layBoard(layer, {"01230123"});
    app->advance(kEntry);
    while (gs()->getHP() == 100) app->advance(kFrame);
    gs()->setHP(50);
    layer->setSlowDrain(true);
    struct Step {
        int ticks, life;
    };
    int done = 0;
    for (Step s : {Step{2, 50}, Step{3, 49}, Step{26, 42}, Step{27, 41}, Step{29, 41}, Step{30, 41},
                   Step{31, 40}}) {
        app->advance(s.ticks - done);
        done = s.ticks;
        SCOPED_TRACE(s.ticks);
        if (done == 2) app->advance(0.5); // read between ticks
        EXPECT_EQ(gs()->getHP(), s.life);
        EXPECT_EQ(layer->isSlowDrain(), s.ticks < 30);
    }
    EXPECT_EQ(layer->getSlowDrainCount(), 30);
}

TEST_F(LifeAndRuns, GoalsByMode) {
    struct Case {
        int mode, distance;
        bool reached;
    };
    const Case cases[] = {{0, 999, false}, {0, 1000, true}, {1, 49, false},    {1, 50, true},
                          {2, 99, false},  {2, 100, true},  {3, 100000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " distance " << c.distance);
        GameLayer* layer = startArcade(c.mode);
        gs()->setDistance(c.distance);
        EXPECT_EQ(layer->checkGame(), c.reached);
        restart();
    }
}

TEST_F(LifeAndRuns, The500And1000MetreRunsWinAtTheirLastClearGroundWithTheRunsTime) {
    struct Case {
        int mode, boards;
        bool clockSetBack; // the wall clock is set back an hour during the run
        bool awhileAway;   // 30 s in the pause dialog and 20 s in the background
    };
    for (Case c : {Case{1, 1, false, false}, Case{1, 1, true, false}, Case{2, 2, false, false},
                   Case{1, 1, false, true}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " clock set back " << c.clockSetBack
                                        << " away " << c.awhileAway);
        double entryEnd = startRun(c.mode);
        GameLayer* layer = GameLayer::sharedScene();
        if (c.clockSetBack) {
            app->advance(3.0);
            app->clock.setWall(app->clock.wallSeconds() - 3600);
        }
        double away = 0;
        if (c.awhileAway) {
            app->advance(2.0);
            ASSERT_TRUE(app->tapFrame("btnPause_OFF"));
            app->advance(30.0);
            GameLayer::sharedStopLayer()->backTapped(nullptr);
            AppDelegate delegate;
            delegate.applicationDidEnterBackground();
            app->advance(20.0);
            delegate.applicationWillEnterForeground();
            // It came back on its pause dialog.
            ASSERT_TRUE(GameLayer::sharedStopLayer()->isVisible());
            GameLayer::sharedStopLayer()->backTapped(nullptr);
            away = 50.0 + kFrame; // the step of the tap's release stood paused as well
        }
        for (int board = 1; board < c.boards; ++board) {
            digToClearGround(layer);
            untilNextBoard(layer, board);
            app->advance(9 * 0.3 + 0.1);
            ASSERT_EQ(player()->getStatus(), GRSprite::kResting) << "the run goes on";
            EXPECT_EQ(countChildren(layer, "Sprite"), 0) << "no gold yet";
        }
        double dug = digToClearGround(layer);
        EXPECT_EQ(gs()->getDistance(), 50 * c.boards);
        EXPECT_FALSE(layer->isScheduled(PlayLayer::kLifeTimer));
        EXPECT_NE(GameLayer::sharedHUD()->getChildByTag(PlayHUD::kClearTag), nullptr);
        int life = gs()->getHP();
        for (int r = 5; r <= 54; ++r) ASSERT_EQ(layer->getGRSprite(3, r), nullptr) << r;

        // The clear ground goes a row at a time from the top, half a second apart.
        struct Rows {
            double after;
            int gone; // rows 4 ... gone are removed, the rows below remain
        };
        double at = 0;
        for (Rows step : {Rows{0.1, 4}, Rows{0.6, 3}, Rows{1.6, 1}}) {
            app->advance(step.after - at);
            at = step.after;
            for (int r = 0; r <= 4; ++r) {
                EXPECT_EQ(layer->getGRSprite(6, r) == nullptr, r >= step.gone)
                    << "row " << r << " at " << at << " s";
            }
        }
        app->advance(2.0 - at + 9 * 0.3 + 0.1); // the last row goes, the drop onto gold
        EXPECT_EQ(gs()->getLevel(), c.boards + 1);
        EXPECT_EQ(countChildren(layer, "Sprite"), 64) << "eight rows of gold";
        bool finish = false;
        for (moth::Node* child : layer->children()) {
            auto* label = dynamic_cast<moth::BitmapLabel*>(child);
            finish |= label && label->getString() == "Finish!";
        }
        EXPECT_TRUE(finish);
        EXPECT_EQ(player()->getStatus(), GRSprite::kMoving) << "no move is taken any more";
        EXPECT_FALSE(GameLayer::sharedStopLayer()->isVisible());
        // From the goal on, the pause button does nothing: a pause could lead away from the
        // result and lose the clear. (The tap takes two steps.)
        EXPECT_TRUE(app->tapFrame("btnPause_OFF"));
        EXPECT_FALSE(app->director().isPaused());
        EXPECT_FALSE(gs()->getWait());
        EXPECT_FALSE(GameLayer::sharedStopLayer()->isVisible());

        app->advance(4.5 - 2 * kFrame);
        EXPECT_TRUE(gs()->getGameOver());
        EXPECT_TRUE(GameLayer::sharedStopLayer()->isVisible());
        EXPECT_NEAR(gs()->getTime(), dug - entryEnd - away, 1.5 * kFrame);
        EXPECT_GT(gs()->getTime(), 10.0);
        EXPECT_EQ(gs()->getHP(), life) << "no life tick after the dig";
        restart();
    }
}

TEST_F(LifeAndRuns, InfiniteRunGoesOnToLevel99AndStaysThere) {
    startRun(3);
    GameLayer* layer = GameLayer::sharedScene();
    struct Board {
        int level, next;
    };
    int distance = 0;
    for (Board b : {Board{1, 2}, Board{98, 99}, Board{99, 99}}) {
        SCOPED_TRACE(b.level);
        gs()->setLevel(b.level);
        gs()->setCoin(7);
        digToClearGround(layer);
        distance += 50;
        int life = gs()->getHP();
        int score = gs()->getScore();
        if (b.next == b.level) {
            // The level does not change, so wait for the last clear ground to go instead.
            app->advance(2.0 + 3 * kFrame);
            makeColumnDiggable(layer, 4);
        } else {
            untilNextBoard(layer, b.level);
        }
        EXPECT_EQ(gs()->getLevel(), b.next);
        EXPECT_EQ(gs()->getStartY(), 54);
        EXPECT_FALSE(layer->isFirstBoard());
        app->advance(9 * 0.3 + 0.1);
        EXPECT_EQ(gs()->getDistance(), distance);
        EXPECT_EQ(gs()->getScore(), score);
        EXPECT_EQ(gs()->getCoin(), 7);
        EXPECT_EQ(gs()->getHP(), life);
        EXPECT_EQ(gs()->getMode(), 3);
        EXPECT_EQ(player()->getStatus(), GRSprite::kResting) << "play goes on";
        EXPECT_TRUE(layer->isScheduled(PlayLayer::kLifeTimer));
        GRSprite* under = layer->getGRSprite(4, 54);
        ASSERT_NE(under, nullptr);
        EXPECT_FLOAT_EQ(player()->positionY(), under->positionY() + 40) << "on the new top row";
    }
    EXPECT_EQ(layer->getGRSprite(0, 54)->displayName().rfind("uground", 0), 0u);
}
