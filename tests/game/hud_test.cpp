// The play HUD: the side-tap interval (on the monotonic clock), pause, button visibility,
// gauges, banners, pop-ups and flying items, and the twin HUD's own advertising.
#include "PlayScenario.h"

#include "engine/core/InputAction.h"
#include "hud/CoachMarks.h"
#include "hud/GameStoryHUD.h"
#include "hud/PlayRegistry.h"
#include "hud/StopLayer.h"

using moth::Vec2;

class HUDTest : public PlayScenario {
protected:
    // An infinite run standing on a break block (down taps dig nothing), entry over.
    GameLayer* run() {
        // Mode 3 is the one without a goal or a run clock. The board is laid after the start so
        // that the miner stands on a known block, and the entry then gets its time to finish.
        GameLayer* layer = startArcade(3);
        layBoard(layer, {"01204012"});
        app->advance(kEntry);
        // No move is taken while the "Start!" banner covers the board.
        while (hud()->startBannerShown()) app->advance(kFrame);
        // Both logs are emptied last, so a test sees only the ad commands and sounds that it
        // causes itself.
        app->commands.clear();
        app->audio.clear();
        return layer;
    }
    // Looked up on each call and not kept, because tests that call run() again in a loop get a new
    // HUD each time.
    PlayHUD* hud() { return GameLayer::sharedHUD(); }
    float playerX() { return GameLayer::sharedScene()->getPlayer()->positionX(); }

    std::vector<std::string> labelTexts() {
        std::vector<std::string> texts;
        for (moth::Node* child : hud()->children()) {
            if (auto* l = dynamic_cast<moth::BitmapLabel*>(child)) texts.push_back(l->getString());
        }
        return texts;
    }
    bool hasText(const std::string& text) {
        std::vector<std::string> t = labelTexts();
        return std::find(t.begin(), t.end(), text) != t.end();
    }
    // Looks at the direct children of the HUD. The null check comes first in the condition, so a
    // child that is not a sprite adds zero.
    int spritesShowing(const std::string& frame) {
        int n = 0;
        for (moth::Node* child : hud()->children()) {
            auto* s = dynamic_cast<moth::Sprite*>(child);
            n += s && s->displayName() == frame;
        }
        return n;
    }
};

TEST_F(HUDTest, LayoutPutsTheReadOutsAndGaugesInTheirPlaces) {
    run();
    EXPECT_EQ(hud()->depthLabel()->position(), Vec2(40, 430));
    EXPECT_EQ(hud()->scoreLabel()->position(), Vec2(144, 430));
    EXPECT_EQ(hud()->lifeLabel()->position(), Vec2(300, 440));
    EXPECT_EQ(hud()->atkLabel()->position(), Vec2(260, 440));
    EXPECT_EQ(hud()->coinLabel()->position(), Vec2(220, 440));
    EXPECT_FLOAT_EQ(hud()->lifeProgressTimer()->getPercentage(), gs()->getHP());
    EXPECT_FLOAT_EQ(hud()->atkProgressTimer()->getPercentage(), 0);
    // A rate of (0, 1) lets the gauge change along its height and keeps its width fixed.
    EXPECT_EQ(hud()->lifeProgressTimer()->barChangeRate(), Vec2(0, 1));
    // Fixture buttons are 80 points high, the pause button 90 wide.
    EXPECT_EQ(hud()->directionMenu()->position(), Vec2(160, 40 + 43));
    // Both menus are placed from the size of their buttons. Half of 80 plus 43 puts the direction
    // menu at a height of 83, and half of 90 puts the pause button 45 points in from the right
    // edge, at 275.
    EXPECT_EQ(hud()->pauseMenu()->position(), Vec2(320 - 45, 390));
}

TEST_F(HUDTest, SideTapsCloserThanTheIntervalAreDropped) {
    struct Case {
        double gap;
        int moves;
    };
    // A side tap moves the miner by one column of 40 points. With 0.10 s between the taps the
    // second is dropped and he ends 40 to the left; with 0.15 s both count and he ends at 80.
    for (Case c : {Case{0.10, 1}, Case{0.15, 2}}) {
        SCOPED_TRACE(c.gap);
        run();
        float x = playerX();
        hud()->leftTapped(nullptr);
        app->advance(c.gap);
        hud()->leftTapped(nullptr);
        EXPECT_FLOAT_EQ(playerX(), x - 40.f * c.moves);
        GameSettings::end();
    }
}

TEST_F(HUDTest, NoMoveIsTakenWhileTheStartBannerCoversTheBoard) {
    GameLayer* layer = startArcade(3);
    layBoard(layer, {"01204012"});
    while (!hud()->startBannerShown()) app->advance(kFrame);
    app->advance(0.2); // the entry is over: only the banner stands in the way
    ASSERT_EQ(layer->getPlayer()->getStatus(), GRSprite::kResting);
    const float x = playerX();
    hud()->leftTapped(nullptr);
    hud()->downTapped(nullptr);
    // The taps made under the banner are dropped and not saved up, so the miner must still be in
    // his place some time later. Once the banner has gone, the same tap moves him one column.
    app->advance(0.3);
    EXPECT_FLOAT_EQ(playerX(), x);
    while (hud()->startBannerShown()) app->advance(kFrame);
    hud()->leftTapped(nullptr);
    app->advance(0.3);
    EXPECT_FLOAT_EQ(playerX(), x - 40.f);
}

TEST_F(HUDTest, SideTapRightAfterTheHUDIsBuiltIsDropped) {
    startArcade(3);
    // A new HUD takes its building time as the time of the last tap, so the interval already runs.
    // A tap 0.10 s later leaves the stored time alone, and one at 0.15 s replaces it.
    double built = hud()->getLastTapTime();
    app->advance(0.1);
    hud()->rightTapped(nullptr);
    EXPECT_EQ(hud()->getLastTapTime(), built);
    app->advance(0.05);
    hud()->rightTapped(nullptr); // accepted by the HUD; the entry refuses the move itself
    EXPECT_GT(hud()->getLastTapTime(), built);
}

TEST_F(HUDTest, DownTapsAreNeverDroppedAndRestartTheSideInterval) {
    run();
    float x = playerX();
    hud()->leftTapped(nullptr);
    // The down tap skips the interval check but still stores its time, so from here on the next
    // side tap is measured against it and not against the left tap before.
    hud()->downTapped(nullptr); // at once after a side tap: still taken
    double down = hud()->getLastTapTime();
    EXPECT_GT(down, 0);
    app->advance(0.1);
    hud()->leftTapped(nullptr); // 0.1 s after the down tap
    EXPECT_FLOAT_EQ(playerX(), x - 40);
    // A dropped tap must not renew the stored time, or quick tapping would keep pushing the
    // interval ahead and no side tap would get through. The next one comes 0.15 s after the down
    // tap and is taken, which makes two columns in all.
    EXPECT_EQ(hud()->getLastTapTime(), down);
    app->advance(0.05);
    hud()->leftTapped(nullptr);
    EXPECT_FLOAT_EQ(playerX(), x - 80);
}

TEST_F(HUDTest, SideTapsSurviveTheDeviceClockBeingSetBack) {
    run();
    float x = playerX();
    // The wall clock goes back an hour. Measured on it, the gap since the last tap would be about
    // -3600 s, and side taps would be refused until the clock had caught up. The HUD uses a clock
    // that this does not touch.
    app->clock.setWall(app->clock.wallSeconds() - 3600);
    hud()->leftTapped(nullptr);
    app->advance(0.15);
    hud()->leftTapped(nullptr);
    EXPECT_FLOAT_EQ(playerX(), x - 80);
}

TEST_F(HUDTest, DirectionButtonsAreWiredToTheMoves) {
    run();
    float x = playerX();
    EXPECT_TRUE(app->tapFrame("btnLeft_OFF"));
    app->advance(0.2);
    EXPECT_TRUE(app->tapFrame("btnRight_OFF"));
    app->advance(0.2);
    EXPECT_TRUE(app->tapFrame("btnRight_OFF"));
    app->advance(0.05);
    // One step left and two steps right leave the miner one column to the right of where he began.
    // The 0.2 s waits keep each tap outside the side-tap interval.
    EXPECT_FLOAT_EQ(playerX(), x + 40);
}

TEST_F(HUDTest, PauseFreezesTheRunShowsTheStopLayerAndSendsTheAds) {
    run();
    gs()->setSound(true);
    EXPECT_TRUE(app->tapFrame("btnPause_OFF"));
    app->advance(kFrame * 2);
    EXPECT_TRUE(app->director().isPaused());
    EXPECT_TRUE(GameLayer::sharedStopLayer()->isVisible());
    EXPECT_TRUE(gs()->getWait());
    EXPECT_FALSE(hud()->pauseMenu()->isVisible());
    EXPECT_FALSE(hud()->directionMenu()->isVisible());
    // The order matters as well as the content: the full-screen ad is asked for first, then the
    // icon. The story HUD sends only the first of the two.
    EXPECT_EQ(app->commands.texts(), (std::vector<std::string>{"showInter", "showIcon"}));
    EXPECT_EQ(app->audio.effects(), (std::vector<std::string>{"se_select.mp3"}));

    int life = gs()->getHP();
    float x = playerX();
    // The clock goes on for 3 s, long enough to cost life in a running game. The value must not
    // change, because the timers are frozen along with the director.
    app->advance(3.0);
    EXPECT_EQ(gs()->getHP(), life) << "timers stand still";
    hud()->leftTapped(nullptr);
    hud()->downTapped(nullptr);
    EXPECT_FLOAT_EQ(playerX(), x) << "no moves behind the pause layer";
}

TEST_F(HUDTest, APauseSurvivesTheBackgroundUntilBackIsPressed) {
    run();
    gs()->setSound(true);
    app->audio.playMusic("bgm.mp3", true);
    ASSERT_TRUE(app->tapFrame("btnPause_OFF"));
    app->advance(kFrame * 2);
    ASSERT_TRUE(app->director().isPaused());
    ASSERT_FALSE(app->audio.isMusicPlaying());
    const int life = gs()->getHP();

    AppDelegate delegate;
    // The trip to the background is made twice, so that anything the first return changed would
    // show in the second. The 20 s away and the 5 s after each return must not cost life.
    for (int round = 0; round < 2; ++round) {
        app->audio.clear();
        delegate.applicationDidEnterBackground();
        app->advance(20.0);
        delegate.applicationWillEnterForeground();
        EXPECT_TRUE(app->director().isPaused()) << "the player's pause stands";
        EXPECT_FALSE(app->audio.isMusicPlaying());
        // Checking that no music plays is not enough, since it could have been resumed and stopped
        // again. The log shows that no resume was asked for at all.
        EXPECT_EQ(std::count(app->audio.log.begin(), app->audio.log.end(), "music-resume"), 0);
        app->advance(5.0);
        EXPECT_EQ(gs()->getHP(), life) << "no drain behind the pause dialog";
        EXPECT_TRUE(GameLayer::sharedStopLayer()->isVisible());
    }

    GameLayer::sharedStopLayer()->backTapped(nullptr);
    EXPECT_FALSE(app->director().isPaused());
    EXPECT_TRUE(app->audio.isMusicPlaying());
    // Life falls by one a second while the run goes on. After 1.05 s exactly one is gone, so none
    // of the time spent paused or in the background has been charged afterwards.
    app->advance(1.05);
    EXPECT_EQ(gs()->getHP(), life - 1);

    // A running game the background found running comes back paused on its dialog, the
    // life as it was and the music waiting for Back.
    app->audio.clear();
    delegate.applicationDidEnterBackground();
    app->advance(3.0);
    delegate.applicationWillEnterForeground();
    EXPECT_TRUE(app->director().isPaused());
    EXPECT_TRUE(GameLayer::sharedStopLayer()->isVisible());
    EXPECT_FALSE(app->audio.isMusicPlaying());
    EXPECT_EQ(std::count(app->audio.log.begin(), app->audio.log.end(), "music-resume"), 0);
    app->advance(5.0);
    EXPECT_EQ(gs()->getHP(), life - 1);
    GameLayer::sharedStopLayer()->backTapped(nullptr);
    EXPECT_FALSE(app->director().isPaused());
    EXPECT_TRUE(app->audio.isMusicPlaying());
}

TEST_F(HUDTest, PauseAfterGameOverDoesNothing) {
    run();
    gs()->setGameOver(true);
    hud()->stopTapped(nullptr);
    EXPECT_FALSE(app->director().isPaused());
    EXPECT_FALSE(GameLayer::sharedStopLayer()->isVisible());
    // The refused pause must leave no trace: no ad is asked for and no button sound is played,
    // besides the dialog staying hidden.
    EXPECT_TRUE(app->commands.texts().empty());
    EXPECT_TRUE(app->audio.effects().empty());
}

TEST_F(HUDTest, StoryHUDPausesWithTheFullScreenAdOnly) {
    auto scene = std::make_unique<moth::Scene>();
    PlayRegistry& story = PlayRegistry::story();
    // The scene is put together by hand. It owns both layers, and the registry only keeps the
    // pointers that addChild returns. The HUD finds its stop layer through the story registry, so
    // both entries must be set before the pause is tapped.
    story.hud = scene->addChild(std::make_unique<GameStoryHUD>(), 2);
    story.stopLayer = scene->addChild(std::make_unique<StopLayer>(true), 3);
    app->director().runWithScene(std::move(scene));
    story.hud->stopTapped(nullptr);
    EXPECT_EQ(app->commands.texts(), (std::vector<std::string>{"showInter"}));
    EXPECT_TRUE(story.stopLayer->isVisible());
    // The two kinds of play have separate registries. Building a story HUD must not fill the
    // arcade entry.
    EXPECT_EQ(PlayRegistry::arcade().hud, nullptr);
}

TEST_F(HUDTest, ButtonVisibilityKeepsTheDirectionsHiddenDuringAnAttack) {
    run();
    hud()->setThreeButtonVisible(false);
    gs()->setAttacking(true);
    // Showing the buttons brings back the pause button but leaves the directions hidden while an
    // attack runs. Another call is needed after the attack to show them, because the change of the
    // flag alone does not.
    hud()->setButtonVisible(true);
    EXPECT_TRUE(hud()->pauseMenu()->isVisible());
    EXPECT_FALSE(hud()->directionMenu()->isVisible());
    gs()->setAttacking(false);
    hud()->setButtonVisible(true);
    EXPECT_TRUE(hud()->directionMenu()->isVisible());
}

TEST_F(HUDTest, GaugesShowTruncatedValues) {
    run();
    // The label cuts off the fraction, so 55.9 reads "55" and not "56", while the gauge keeps the
    // exact value.
    hud()->setLifeString(55.9f);
    EXPECT_EQ(hud()->lifeLabel()->getString(), "55");
    EXPECT_FLOAT_EQ(hud()->lifeProgressTimer()->getPercentage(), 55.9f);
    hud()->setATKProgressTimer(30.f);
    EXPECT_EQ(hud()->atkLabel()->getString(), "30");
    EXPECT_FLOAT_EQ(hud()->atkProgressTimer()->getPercentage(), 30.f);
}

TEST_F(HUDTest, ClearBannerAddsTheDistanceLineOnWholeMultiplesOf500) {
    struct Case {
        int distance;
        const char* line; // nullptr: none
    };
    // Rows dug, read as ten metres each.
    for (Case c : {Case{100, "1000M"}, Case{50, "500M"}, Case{75, nullptr}, Case{0, "0M"}}) {
        SCOPED_TRACE(c.distance);
        run();
        // The distance is in rows and the line in metres: 100 rows make 1000, a multiple of 500,
        // so it is shown. 75 rows make 750 and get no line. Zero counts as a multiple too, which
        // is why "0M" is expected.
        gs()->setDistance(c.distance);
        hud()->addClearString();
        EXPECT_NE(hud()->getChildByTag(PlayHUD::kClearTag), nullptr);
        EXPECT_TRUE(hasText("Clear!"));
        if (c.line) {
            EXPECT_TRUE(hasText(c.line));
        }
        std::size_t children = hud()->childCount();
        hud()->addClearString(); // while "Clear!" is on screen: nothing at all
        EXPECT_EQ(hud()->childCount(), children);
        app->advance(1.7);
        EXPECT_EQ(hud()->getChildByTag(PlayHUD::kClearTag), nullptr);
        EXPECT_FALSE(hasText("Clear!"));
        GameSettings::end();
    }
}

TEST_F(HUDTest, GameOverBannerFadesInThenOpensTheResult) {
    run();
    hud()->addGameOverString();
    hud()->addGameOverString();
    auto* banner = hud()->getChildByTag<moth::BitmapLabel>(PlayHUD::kGameOverTag);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->opacity(), 0);
    // The banner takes two seconds to fade in, and the result opens two seconds after that. The
    // extra frame on each wait gives the last step of the action time to run, so the opacity has
    // reached its full 255.
    app->advance(2.0 + kFrame);
    EXPECT_EQ(banner->opacity(), 255);
    EXPECT_FALSE(GameLayer::sharedStopLayer()->isVisible());
    app->advance(2.0 + kFrame);
    EXPECT_TRUE(GameLayer::sharedStopLayer()->isVisible());
    EXPECT_FALSE(hud()->pauseMenu()->isVisible());
}

TEST_F(HUDTest, FinishGameDuringTheGameOverFadeRemovesTheBanner) {
    run();
    hud()->startStartString();
    hud()->addGameOverString();
    app->advance(1.0);
    hud()->finishGame();
    EXPECT_EQ(hud()->getChildByTag(PlayHUD::kGameOverTag), nullptr);
    EXPECT_EQ(hud()->getChildByTag(PlayHUD::kStartTag), nullptr);
    // The result would have opened four seconds after the banner was added. Waiting well past that
    // shows that finishing the game also called off the opening, not just the sight of the banner.
    app->advance(5.0);
    EXPECT_FALSE(GameLayer::sharedStopLayer()->isVisible());
}

TEST_F(HUDTest, PopUpsStayOnTheScreen) {
    struct Case {
        float x, margin, placed;
    };
    // The position is held between the margin and the screen width less the margin. With 20 and
    // 320 the range is 20 to 300, so 5 becomes 20, 320 becomes 300 and 160 stays where it is.
    for (Case c : {Case{5, 20, 20}, Case{320, 20, 300}, Case{160, 20, 160}, Case{-3, 30, 30}}) {
        EXPECT_FLOAT_EQ(PlayHUD::popUpX(c.x, c.margin, 320), c.placed) << c.x;
    }
    run();
    // The margin is half of the drawn width: 100 points at scale 0.6 make 60, and half of that is
    // 30. Asked for at 5, the pop-up is therefore placed at 30 so that its left edge meets the
    // edge of the screen.
    hud()->addHPDamageSprite(Vec2(5, 200)); // fixture pop-ups are 100 wide: margin 30
    moth::Sprite* popUp = nullptr;
    for (moth::Node* child : hud()->children()) {
        auto* s = dynamic_cast<moth::Sprite*>(child);
        if (s && s->displayName() == "life_minus") popUp = s;
    }
    ASSERT_NE(popUp, nullptr);
    EXPECT_FLOAT_EQ(popUp->positionX(), 30);
    EXPECT_FLOAT_EQ(popUp->positionY(), 200);
    EXPECT_FLOAT_EQ(popUp->scale(), 0.6f);
    app->advance(0.5 + 2 * kFrame);
    EXPECT_EQ(spritesShowing("life_minus"), 0);
}

// Pop-ups picked up in the miner's own cell, or dug from the block beside or under him, and the
// "Finish!" banner start above his head, not across him.
TEST_F(HUDTest, PopUpsAndFinishRiseClearOfTheMiner) {
    GameLayer* layer = run();
    moth::Node* miner = layer->getPlayer();
    // The miner's position is in the coordinates of the play layer, while pop-ups are children of
    // the HUD. Converting it first puts both in the same space.
    Vec2 p = layer->convertToWorldSpace(miner->position());
    auto coversMiner = [&](const moth::Node* n, Vec2 centre) {
        moth::Size size(n->contentSize().width * n->scale(), n->contentSize().height * n->scale());
        // The miner counts as a square 40 points wide, 20 to each side of his centre. Two boxes
        // overlap when their centres are too close both across and up: a pop-up drawn 60 wide
        // overlaps across when the centres are less than 30 + 20 = 50 apart.
        return std::fabs(centre.x - p.x) < size.width / 2 + 20 &&
               std::fabs(centre.y - p.y) < size.height / 2 + 20;
    };
    struct Case {
        const char* frame;
        Vec2 at; // from the miner's centre
    };
    // The offsets stand for the block below, the block beside, his own cell and a spot already
    // above his head. In the first cases the pop-up has to be lifted; in the last it must stay at
    // the height that was asked for.
    const Case cases[] = {{"life_minus", {0, -40}}, {"life_minus", {40, 0}}, {"life_plus", {0, 0}},
                          {"life_max", {0, 0}},     {"time_drop", {0, 0}},   {"coin_plus", {0, 0}},
                          {"treasure", {0, 0}},     {"life_minus", {0, 60}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.frame) + " at " + std::to_string(c.at.x) + "," +
                     std::to_string(c.at.y));
        Vec2 at(p.x + c.at.x, p.y + c.at.y);
        std::string frame = c.frame;
        if (frame == "life_minus") hud()->addHPDamageSprite(at);
        if (frame == "life_plus") hud()->setItemAtkSprite(Cell::kAttack, at);
        if (frame == "life_max") hud()->setItemLifeSprite(Cell::kMaxLife, at);
        if (frame == "time_drop") hud()->setItemTimeSprite(Cell::kTimeDrop, at);
        if (frame == "coin_plus") hud()->setItemCoinSprite(Cell::kCoin, at);
        if (frame == "treasure") hud()->setItemTreasureSprite(Cell::kTreasure, at);
        moth::Sprite* popUp = nullptr;
        for (moth::Node* child : hud()->children()) {
            auto* s = dynamic_cast<moth::Sprite*>(child);
            if (s && s->displayName() == frame) popUp = s;
        }
        ASSERT_NE(popUp, nullptr);
        EXPECT_FALSE(coversMiner(popUp, popUp->position()));
        // Already clear: it stays where it was asked to be.
        if (c.at.y >= 60) {
            EXPECT_FLOAT_EQ(popUp->positionY(), at.y);
        }
        // Waits until the pop-up has gone, so that the search by frame name in the next case can't
        // find this one.
        app->advance(0.5 + 2 * kFrame);
    }
    layer->addFinishGameString();
    moth::BitmapLabel* finish = nullptr;
    // This banner is a child of the play layer and not of the HUD, so it is searched for there,
    // and its position has to be converted before it can be compared with the miner's.
    for (moth::Node* child : layer->children())
        if (auto* l = dynamic_cast<moth::BitmapLabel*>(child); l && l->getString() == "Finish!")
            finish = l;
    ASSERT_NE(finish, nullptr);
    EXPECT_FALSE(coversMiner(finish, layer->convertToWorldSpace(finish->position())));
}

TEST_F(HUDTest, ItemsFlyIntoTheirGaugeAndBurstThere) {
    run();
    gs()->setSound(true);
    hud()->setItemLifeSprite(Cell::kLife, Vec2(100, 200));
    hud()->setItemLifeSprite(Cell::kMaxLife, Vec2(100, 200));
    // Each item puts up two sprites at once: the icon that flies to the gauge and the pop-up that
    // says what was gained. The full-life item has its own icon and its own pop-up.
    EXPECT_EQ(spritesShowing("zoo07"), 1);
    EXPECT_EQ(spritesShowing("zoo08"), 1);
    EXPECT_EQ(spritesShowing("life_plus"), 1);
    EXPECT_EQ(spritesShowing("life_max"), 1);
    EXPECT_EQ(app->audio.effects(),
              (std::vector<std::string>{"se_item_cure.mp3", "se_item_cure.mp3"}));
    app->advance(0.5 + 2 * kFrame);
    EXPECT_EQ(spritesShowing("zoo07"), 0);
    int atLife = 0;
    // Emitters are counted only if they sit exactly on the life label. Two are expected, one for
    // each item that has landed.
    for (moth::Node* child : hud()->children()) {
        atLife += child->className() == "ParticleEmitter" &&
                  child->position() == hud()->lifeLabel()->position();
    }
    EXPECT_EQ(atLife, 2);
}

TEST_F(HUDTest, AttackItemBurstsAtItsLabelTwice) {
    run();
    hud()->setItemAtkSprite(Cell::kAttack, Vec2(100, 200));
    // A single attack item sets off two bursts at its label. The wait covers the half-second
    // flight and a few frames more, so that both have been added when they are counted.
    app->advance(0.5 + 3 * kFrame);
    int atAttack = 0;
    for (moth::Node* child : hud()->children()) {
        atAttack += child->className() == "ParticleEmitter" &&
                    child->position() == hud()->atkLabel()->position();
    }
    EXPECT_EQ(atAttack, 2);
}

TEST_F(HUDTest, RunClockReadsMinutesAndSecondsUpToItsLargest) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Seconds are cut to whole ones, so 61.5 is one minute and one second. 5999 is 99 minutes and
    // 59 seconds, the most that two digits each can show; longer times stay at that and negative
    // ones show zero.
    for (Case c : {Case{-2, "00:00"}, Case{0.99, "00:00"}, Case{61.5, "01:01"}, Case{5999, "99:59"},
                   Case{7200, "99:59"}})
        EXPECT_EQ(PlayHUD::clockText(c.seconds), c.text) << c.seconds;
}

TEST_F(HUDTest, RunPanelShowsTheClockWhereTimeCountsAndTheDepthToGoWhereThereIsAGoal) {
    struct Case {
        int mode;
        bool clock;
        const char* toGo; // nullptr: no goal shown
    };
    // The goals are rows; a row reads as ten metres.
    for (Case c : {Case{0, true, "10000M to go"}, Case{1, false, "500M to go"},
                   Case{2, false, "1000M to go"}, Case{3, false, nullptr}}) {
        SCOPED_TRACE(c.mode);
        GameLayer* layer = startArcade(c.mode);
        app->advance(kEntry);
        PlayHUD* h = hud();
        EXPECT_EQ(h->runClockLabel()->isVisible(), c.clock);
        EXPECT_EQ(h->goalLabel()->isVisible(), c.toGo != nullptr);
        if (c.toGo) {
            EXPECT_EQ(h->goalLabel()->getString(), c.toGo);
        }
        if (c.clock) {
            double before = layer->runSeconds();
            app->advance(2.0);
            // Two seconds were stepped, but the check asks for 1.9 so that the rounding of frames
            // can't make it fail.
            EXPECT_GE(layer->runSeconds(), before + 1.9);
            EXPECT_EQ(h->runClockLabel()->getString(), PlayHUD::clockText(layer->runSeconds()));
        }
        // The goal line shows what is left, ten metres to the row. In mode 1, 20 rows leave 500 -
        // 200 = 300 metres; in mode 2, 60 rows leave 1000 - 600 = 400.
        gs()->setDistance(c.mode == 1 ? 20 : 60);
        app->advance(0.2);
        if (c.mode == 1) {
            EXPECT_EQ(h->goalLabel()->getString(), "300M to go");
        }
        if (c.mode == 2) {
            EXPECT_EQ(h->goalLabel()->getString(), "400M to go");
        }
        // The scene is replaced and a frame stepped before the settings are ended, so the old run
        // has left the stage by the time the next mode starts.
        app->director().replaceScene(std::make_unique<moth::Scene>());
        app->advance(kFrame);
        GameSettings::end();
    }
}

TEST_F(HUDTest, TimeDropParticleIsAddedAndRemovedByTag) {
    run();
    hud()->setTimeDropParticle();
    ASSERT_NE(hud()->getChildByTag(PlayHUD::kTimeDropTag), nullptr);
    EXPECT_EQ(hud()->getChildByTag(PlayHUD::kTimeDropTag)->position(), Vec2(160, 240));
    hud()->stopTimeDropParticle();
    EXPECT_EQ(hud()->getChildByTag(PlayHUD::kTimeDropTag), nullptr);
    // A second call finds no child under the tag and must simply return.
    hud()->stopTimeDropParticle(); // none left: nothing happens
}

TEST_F(HUDTest, ItemPopUpsNameTheItemAndBurstWhereTheyBelong) {
    struct Case {
        const char* name;
        int kind;
        const char* frame;   // the pop-up
        const char* burstAt; // label where "cure.plist" bursts at once, or nullptr
        int burstZ;
    };
    // The two time items burst nowhere at first. A coin bursts at the coin label, in front at z 1,
    // and a treasure at the score label, behind at z -1.
    const Case cases[] = {{"time life", 11, "time_life", nullptr, 0},
                          {"time drop", 10, "time_drop", nullptr, 0},
                          {"coin", 9, "coin_plus", "coin", 1},
                          {"treasure", 16, "treasure", "score", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run();
        gs()->setSound(true);
        PlayHUD* h = hud();
        // The kind picks the call. The table writes the kinds as plain numbers, so if one no
        // longer matched its Cell constant, no call would be made and the check for one pop-up
        // would fail.
        if (c.kind == Cell::kCoin) h->setItemCoinSprite(c.kind, Vec2(100, 200));
        if (c.kind == Cell::kTreasure) h->setItemTreasureSprite(c.kind, Vec2(100, 200));
        if (c.kind == Cell::kTimeDrop || c.kind == Cell::kTimeLife)
            h->setItemTimeSprite(c.kind, Vec2(100, 200));
        EXPECT_EQ(spritesShowing(c.frame), 1);
        EXPECT_TRUE(app->audio.effects().empty()) << "the play layer plays these sounds";
        int bursts = 0;
        for (moth::Node* child : h->children()) {
            if (child->className() != "ParticleEmitter") continue;
            ++bursts;
            // A std::string must not be built from a null pointer, so a case without a burst is
            // turned into an empty text first. For such a case any emitter is an error anyway,
            // which the count below reports.
            Vec2 at = std::string(c.burstAt ? c.burstAt : "") == "coin"
                          ? h->coinLabel()->position()
                          : h->scoreLabel()->position();
            EXPECT_EQ(child->position(), at);
            EXPECT_EQ(child->zOrder(), c.burstZ);
        }
        EXPECT_EQ(bursts, c.burstAt ? 1 : 0);
        GameSettings::end();
    }
}

// The coach marks of a first run: each over the buttons until the player does what it says,
// then never again.
TEST_F(HUDTest, CoachMarksTeachTheFirstRunOnceEach) {
    // Gives the text of the mark on screen, or an empty string when there is none, when its node
    // is missing or when it or a parent is hidden. The node's tag is kMarkTag plus the number of
    // the mark, and its first label is taken as the text.
    auto shownText = [this]() -> std::string {
        CoachMarks* marks = hud()->coachMarks();
        moth::Node* mark = marks->getChildByTag(CoachMarks::kMarkTag + marks->shown());
        if (marks->shown() == 0 || mark == nullptr || !mark->isVisibleInTree()) return "";
        for (moth::Node* n : moth::allNodes(mark))
            if (auto* l = dynamic_cast<moth::BitmapLabel*>(n)) return l->getString();
        return "";
    };
    // Standing on steel at the start: that mark comes first, over the direction buttons.
    run();
    app->advance(0.2);
    EXPECT_EQ(shownText(), "Walk round steel");
    const moth::Node* mark =
        hud()->coachMarks()->getChildByTag(CoachMarks::kMarkTag + CoachMarks::kSteelMark);
    const moth::Menu* buttons = hud()->directionMenu();
    // The buttons are 80 points high in the fixture and placed by their centre, so 40 above that
    // centre is their upper edge.
    EXPECT_GT(mark->positionY(), buttons->positionY() + 40) << "above the buttons, not on them";
    hud()->downTapped(nullptr); // not what it asks: it stays
    app->advance(0.2);
    EXPECT_EQ(shownText(), "Walk round steel");
    hud()->leftTapped(nullptr);
    app->advance(0.2);
    EXPECT_TRUE(CoachMarks::done(CoachMarks::kSteelMark));
    // Off the steel: how to dig, until a dig.
    EXPECT_EQ(shownText(), "Tap to dig");
    hud()->downTapped(nullptr);
    app->advance(0.2);
    EXPECT_EQ(shownText(), "");
    EXPECT_TRUE(CoachMarks::done(CoachMarks::kDigMark));
    // The first chain: its mark shows for a while, then goes by itself.
    hud()->coachMarks()->chained();
    EXPECT_EQ(shownText(), "Same colours clear together");
    app->advance(CoachMarks::kChainMarkSeconds + 0.2);
    EXPECT_EQ(shownText(), "");
    // A single stored number records all the marks that are done, so after the third one it must
    // equal kAllMarks.
    EXPECT_EQ(store().getInt(CoachMarks::kStoreKey), CoachMarks::kAllMarks);

    // A second run shows none, whatever happens in it.
    GameSettings::end();
    // Ending the settings does not clear the store, so the new run reads the marks as done. Even
    // standing on steel again, or another chain, brings none of them back.
    run();
    hud()->coachMarks()->chained();
    app->advance(1.0);
    EXPECT_EQ(shownText(), "");
}

TEST_F(HUDTest, CoachMarksNameTheKeysOnceAKeyWasUsed) {
    run();
    EXPECT_EQ(CoachMarks::text(CoachMarks::kDigMark), "Tap to dig");
    // The wording is chosen when the text is asked for, so the same mark reads differently as soon
    // as the director notes that keys are in use.
    app->director().setKeysInUse(true);
    EXPECT_EQ(CoachMarks::text(CoachMarks::kDigMark), "Down arrow to dig");
    EXPECT_EQ(CoachMarks::text(CoachMarks::kSteelMark), "Left/Right arrows: walk round steel");
}
