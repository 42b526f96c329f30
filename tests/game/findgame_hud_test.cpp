// Word-find HUD: read-outs, the help and quit dialogs with the engine pause, leaving and retry,
// both result boards with their records, the coin reward and the coin icons.
#include <cmath>

#include "FindGameFixture.h"
#include "menus/TitleLayer.h"
#include "shell/Texts.h"

// The label shows minutes and seconds with two digits each, so 125 becomes 02:05, and a negative
// time is shown as zero. Called without an argument, the same method reads the timer from the
// settings.
TEST_F(FindGameTest, TimerStrings) {
    start(0);
    const std::pair<int, const char*> cases[] = {{-3, "00:00"}, {0, "00:00"},   {1, "00:01"},
                                                 {59, "00:59"}, {125, "02:05"}, {600, "10:00"}};
    for (auto [seconds, text] : cases) {
        hud()->setTimerString(seconds);
        EXPECT_EQ(hud()->getTimerLabel()->getString(), text) << seconds;
    }
    settings()->setTimer(61);
    hud()->setTimerString();
    EXPECT_EQ(hud()->getTimerLabel()->getString(), "01:01");
}

TEST_F(FindGameTest, ReadOutsOfTimedAndAnswerCountModes) {
    struct Case {
        int mode;
        const char *timer, *counter, *counterFrame, *penalty;
        float counterY;
    };
    // Mode 0 counts time up from zero and the ten questions down, so a hint adds five seconds.
    // Mode 1 counts two minutes down and the answers up, so a hint takes five away.
    for (const Case c : {Case{0, "00:00", "10", "last", "+5s", 403},
                         Case{1, "02:00", "0", "answers", "-5s", 398}}) {
        SCOPED_TRACE(c.mode);
        // The framework sets the fixture up once per test, not per case, so the loop does it by
        // hand to give each case a fresh engine.
        TearDown();
        SetUp();
        start(c.mode);
        EXPECT_EQ(hud()->getTimerLabel()->getString(), c.timer);
        EXPECT_EQ(hud()->getQuestionLabel()->getString(), c.counter);
        EXPECT_FLOAT_EQ(hud()->getQuestionLabel()->positionY(), c.counterY);
        EXPECT_TRUE(spriteShown(hud(), c.counterFrame));
        EXPECT_EQ(hud()->getHintPenaltyLabel()->getString(), c.penalty);
        // The penalty text is already set at the start, but stays hidden.
        EXPECT_FALSE(hud()->getHintPenaltyLabel()->isVisible());
        EXPECT_TRUE(touchable("findbtnHint_OFF"));
        EXPECT_TRUE(touchable("btnHelp_OFF"));
        EXPECT_TRUE(touchable("findbtnHome_OFF"));
        // The quit dialog's Yes button must not take touches before the dialog is opened.
        EXPECT_FALSE(touchable("findbtnYes_OFF"));
    }
    // The hint button's centre and width.
    moth::MenuItem* hint = app->findMenuItems("findbtnHint_OFF").front();
    // Half the content size is a point in the button's own space; converting it to world space
    // takes in position, anchor and scale, so the result is the centre as seen on the screen.
    const moth::Vec2 centre =
        hint->convertToWorldSpace({hint->contentSize().width / 2, hint->contentSize().height / 2});
    EXPECT_FLOAT_EQ(centre.x, 32);
    EXPECT_FLOAT_EQ(hint->scaleX(), 0.8f);
}

TEST_F(FindGameTest, DialogsPauseTheGameAndHideTheButtons) {
    struct Case {
        const char *open, *close;
        bool quit;
    };
    for (const Case c : {Case{"btnHelp_OFF", "findhelp00", false},
                         Case{"findbtnHome_OFF", "findbtnNo_OFF", true}}) {
        SCOPED_TRACE(c.open);
        TearDown();
        SetUp();
        startAndPlay(2); // a 6 x 6 board: wider than the help board
        settings()->setSound(true);
        // Cleared after the start, so the sounds and commands counted below come from the dialog
        // alone.
        app->audio.clear();
        app->commands.clear();
        // The clock runs for a second first; the value taken next must then stand still for as
        // long as the dialog is open.
        app->advance(1.0);
        const int timer = settings()->getTimer();
        ASSERT_TRUE(app->tapFrame(c.open));
        EXPECT_TRUE(app->director().isPaused());
        EXPECT_EQ(hud()->isQuitDialogVisible(), c.quit);
        EXPECT_EQ(hud()->isHelpDialogVisible(), !c.quit);
        EXPECT_FALSE(layer()->tileAt(0, 0)->isVisible());
        for (const char* button : {"findbtnHint_OFF", "btnHelp_OFF", "findbtnHome_OFF"})
            EXPECT_FALSE(touchable(button)) << button;
        EXPECT_EQ(effectCount("findse_select.mp3"), 1);
        // Only the quit dialog sends a command when it opens; the help dialog sends none.
        EXPECT_EQ(app->commands.texts(),
                  c.quit ? std::vector<std::string>{"showInter"} : std::vector<std::string>{});
        app->advance(5.0);
        EXPECT_EQ(settings()->getTimer(), timer);
        // Nor does the background end the pause: the clock waits for the player.
        AppDelegate delegate;
        delegate.applicationDidEnterBackground();
        app->advance(10.0);
        delegate.applicationWillEnterForeground();
        EXPECT_TRUE(app->director().isPaused());
        app->advance(5.0);
        EXPECT_EQ(settings()->getTimer(), timer);
        EXPECT_EQ(hud()->isHelpDialogVisible(), !c.quit);

        // The board takes no touch behind either dialog, also where the board it shows
        // leaves tiles uncovered (touching the help board itself closes it).
        moth::Rect board{};
        // For the quit dialog the rectangle stays empty, and the loop below picks its one tile by
        // cell instead.
        if (!c.quit) {
            std::vector<moth::MenuItem*> help = app->findMenuItems("findhelp00");
            ASSERT_EQ(help.size(), 1u);
            // A bounding box is in the parent's space, so both corners are converted through the
            // parent before they can be compared with the tiles' world positions.
            const moth::Rect r = help[0]->boundingBox();
            const moth::Vec2 low = help[0]->parent()->convertToWorldSpace({r.minX(), r.minY()});
            const moth::Vec2 high = help[0]->parent()->convertToWorldSpace({r.maxX(), r.maxY()});
            board = moth::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
        }
        int uncovered = 0;
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 6; ++y) {
                // The tap goes to the centre of the screen area the cell takes up, even though its
                // tile is hidden.
                const moth::Vec2 p = at({float(x), float(y)});
                // Behind the quit dialog one tile will do: others lie under Yes and No.
                if (c.quit ? (x != 1 || y != 1) : board.containsPoint(p)) continue;
                ++uncovered;
                app->tap(p);
                EXPECT_FALSE(layer()->tileAt(x, y)->isVisible()) << x << "," << y;
            }
        // If the help board covered the whole grid, the loop would skip every tile and prove
        // nothing; this makes sure at least one tap was tried.
        EXPECT_GT(uncovered, 0);
        // A tap that reached the grid would leave a miss or a trace point, so both must still be
        // empty.
        EXPECT_EQ(settings()->getMissCount(), 0);
        EXPECT_TRUE(layer()->getTouchPoints().empty());

        ASSERT_TRUE(app->tapFrame(c.close));
        EXPECT_FALSE(app->director().isPaused());
        EXPECT_FALSE(hud()->isQuitDialogVisible() || hud()->isHelpDialogVisible());
        EXPECT_TRUE(layer()->tileAt(0, 0)->isVisible());
        EXPECT_TRUE(touchable("findbtnHint_OFF"));
        EXPECT_EQ(effectCount("findse_select.mp3"), 2);
        app->advance(1.0);
        // The clock goes on from where it stopped: one second of play adds one, and nothing of the
        // paused time is added later.
        EXPECT_EQ(settings()->getTimer(), timer + 1);
    }
}

TEST_F(FindGameTest, YesLeavesForTheTitleAndEndsTheSettings) {
    // Mode 2 differs from the default of 0, so reading 0 at the end shows that the old settings
    // are gone.
    startAndPlay(2);
    ASSERT_TRUE(app->tapFrame("findbtnHome_OFF"));
    ASSERT_TRUE(app->tapFrame("findbtnYes_OFF"));
    EXPECT_FALSE(app->director().isPaused());
    // The scene change takes time, so the new scene is checked only after 0.6 seconds.
    app->advance(0.6);
    EXPECT_NE(TitleLayer::sharedScene(), nullptr);
    EXPECT_EQ(layer(), nullptr);
    EXPECT_EQ(settings()->getMode(), 0); // a fresh game's values
}

TEST_F(FindGameTest, ButtonsDoNothingOnceTheGameIsOver) {
    startAndPlay(1);
    // Mode 1 starts at 02:00, so 121 seconds are enough to run the clock out.
    app->advance(121.0);
    ASSERT_TRUE(settings()->getGameOver());
    app->advance(2.0);
    for (const char* button : {"btnHelp_OFF", "findbtnHome_OFF", "findbtnHint_OFF"})
        EXPECT_FALSE(touchable(button)) << button;
    // The handlers are called directly, past the buttons that no longer take touches, to show that
    // they also refuse by themselves once the game is over.
    hud()->helpTapped(nullptr);
    hud()->stopTapped(nullptr);
    EXPECT_FALSE(app->director().isPaused());
    EXPECT_FALSE(hud()->isQuitDialogVisible() || hud()->isHelpDialogVisible());
}

TEST_F(FindGameTest, TimedResultRecords) {
    struct Case {
        int mode, best, time;
        bool isNew;
        const char* bestLine;
        const char* key;
    };
    // The mode picks the key its best time is stored under. A stored 0 means no record yet, so any
    // first time wins and the best line shows dashes; otherwise only a shorter time wins.
    const Case cases[] = {
        {0, 0, 95, true, "--.--", "fBestTimeKey"},   // the first game ever
        {0, 95, 95, false, "01:35", "fBestTimeKey"}, // a tie keeps the record
        {2, 95, 80, true, "01:35", "fBestAllKey"},   {3, 60, 80, false, "01:00", "fBestTwentyKey"},
        {3, 0, 30, true, "--.--", "fBestTwentyKey"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.best << " " << c.time);
        TearDown();
        SetUp();
        start(c.mode);
        // The old best has to be stored before the result is shown, because showing it compares
        // the times and writes the new record.
        store().setInt(c.key, c.best);
        settings()->setSound(true);
        app->audio.clear();
        settings()->setTimer(c.time);
        hud()->showResult();
        EXPECT_NE(hud()->getResultBoard(), nullptr);
        EXPECT_TRUE(spriteShown(hud(), "findbord_result"));
        EXPECT_EQ(labelsShowing(Texts::get(Txt::New)), c.isNew ? 1 : 0);
        EXPECT_EQ(store().getInt(c.key), c.isNew ? c.time : c.best);
        char t[16];
        std::snprintf(t, sizeof t, "%02d:%02d", c.time / 60, c.time % 60);
        // On a tie the played time and the best time read the same, so either search finds both
        // labels: 95 against 95 gives 01:35 twice. In the other cases each text appears once, and
        // the best line keeps the old record even when it has just been beaten.
        const int tie = c.best == c.time ? 2 : 1;
        EXPECT_EQ(labelsShowing(t), tie);
        EXPECT_EQ(labelsShowing(c.bestLine), tie);
        EXPECT_EQ(labelsShowing(Texts::get(Txt::Result)), 1);
        EXPECT_TRUE(touchable("findbtnTitle_OFF"));
        EXPECT_TRUE(touchable("findbtnRetry_OFF"));
        EXPECT_TRUE(touchable("btnLink_ON"));
        EXPECT_FALSE(touchable("findbtnHint_OFF"));
        EXPECT_EQ(effectCount("findse_end.mp3"), 1);
        EXPECT_EQ(app->commands.texts().back(), "showInter");
    }
}

TEST_F(FindGameTest, AnswerCountResultRecords) {
    struct Case {
        int mode, category, best, answers;
        bool isNew;
        const char* key;
        int coins;
    };
    // Mode 1 uses one key, while in mode 4 the category picks it. The coins depend on the mode and
    // category and not on the answers: a game with none still pays 6.
    const Case cases[] = {
        {1, 1, 0, 0, false, "fBestScoreKey", 6}, // 0 answers and no record: nothing stored
        {1, 1, 0, 1, true, "fBestScoreKey", 6},  {1, 1, 4, 4, false, "fBestScoreKey", 6},
        {4, 0, 3, 5, true, "fBestMathKey", 10},  {4, 1, 0, 2, true, "fBestSocialKey", 8},
        {4, 2, 9, 2, false, "fBestGymKey", 10},  {4, 3, 1, 2, true, "fBestScienKey", 8},
        {4, 4, 0, 3, true, "fBestNoneKey", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.category << " " << c.answers);
        TearDown();
        SetUp();
        start(c.mode, c.category, 0);
        store().setInt(c.key, c.best);
        settings()->setCoin(100);
        settings()->setNumAnswers(c.answers);
        settings()->setMissCount(7);
        hud()->showResultForInfinite();
        // A second call must neither add labels nor pay again, which the exact label and coin
        // checks below would show.
        hud()->showResultForInfinite(); // built once
        EXPECT_TRUE(spriteShown(hud(), "bord_result_inf"));
        EXPECT_EQ(labelsShowing(Texts::get(Txt::New)), c.isNew ? 1 : 0);
        EXPECT_EQ(store().getInt(c.key), c.isNew ? c.answers : c.best);
        // No case uses 7 as its best or its answers, so a label showing it can only be the miss
        // count.
        EXPECT_EQ(labelsShowing("7"), 1);
        // At least one, because the number of answers can read the same as the best, as with 4
        // against 4.
        EXPECT_GE(labelsShowing(std::to_string(c.best)), 1);
        EXPECT_DOUBLE_EQ(settings()->getCoin(), 100 + c.coins);
        EXPECT_EQ(hud()->getCoinStampCount(), c.coins);
        EXPECT_TRUE(touchable("btnTitle_OFF"));
        EXPECT_TRUE(touchable("btnRetry_OFF"));
        // The icons appear one by one, so the wait grows with the reward: 6 coins get 3.6 seconds.
        app->advance(0.6 * c.coins);
        int icons = 0;
        for (moth::Node* n : nodesOf(hud(), "Sprite"))
            icons += static_cast<moth::Sprite*>(n)->displayName() == "coin";
        EXPECT_EQ(icons, c.coins);
    }
}

TEST_F(FindGameTest, CoinRewardStopsAtTheCapButNeverLowersATotal) {
    struct Case {
        double before, after;
        int stamped; // only what is paid
    };
    // Mode 0 pays 10 coins up to a total of 999. From 995 only 4 fit, so 4 are paid and 4 icons
    // stamped. A total of 1200 is already above the cap and is left as it is, with no icon.
    for (const Case c :
         {Case{0, 10, 10}, Case{995, 999, 4}, Case{999, 999, 0}, Case{1200, 1200, 0}}) {
        SCOPED_TRACE(c.before);
        TearDown();
        SetUp();
        start(0);
        settings()->setCoin(c.before);
        settings()->setTimer(40);
        hud()->showResult();
        EXPECT_DOUBLE_EQ(store().getDouble("TotalCoinKey"), c.after);
        EXPECT_EQ(hud()->getCoinStampCount(), c.stamped);
        // Long enough for all ten icons, so a missing one is not merely late.
        app->advance(5.0);
        int icons = 0;
        for (moth::Node* n : nodesOf(hud(), "Sprite"))
            icons += static_cast<moth::Sprite*>(n)->displayName() == "coin";
        EXPECT_EQ(icons, c.stamped);
    }
}

TEST_F(FindGameTest, CoinIconsFadeInOneAfterAnotherInTheirPlaces) {
    start(0);
    settings()->setSound(true);
    settings()->setTimer(40);
    hud()->showResult();
    // The result's own sounds are dropped, so the star sounds counted at the end belong to the
    // icons that follow.
    app->audio.clear();
    // The list is rebuilt from the HUD's sprites at each call, so it shows the icons present at
    // that moment.
    auto coins = [&] {
        std::vector<moth::Vec2> at;
        for (moth::Node* n : nodesOf(hud(), "Sprite"))
            if (static_cast<moth::Sprite*>(n)->displayName() == "coin") at.push_back(n->position());
        return at;
    };
    // The first icon is there at once, at 320 * 0.2 = 64, before any time has passed.
    EXPECT_EQ(coins(), (std::vector<moth::Vec2>{{64, 480 * 0.36f}}));
    app->advance(0.55);
    EXPECT_EQ(coins().size(), 2u);
    app->advance(5.0);
    const std::vector<moth::Vec2> placed = coins();
    ASSERT_EQ(placed.size(), 10u);
    // Five icons fill the upper row from left to right and the next five the lower one at the same
    // x values: icon 7 is in column 7 % 5 = 2, so x is 160, with y at 0.26 of the height.
    const float row[] = {0.2f, 0.35f, 0.5f, 0.65f, 0.8f};
    for (int k = 0; k < 10; ++k) {
        EXPECT_FLOAT_EQ(placed[k].x, 320 * row[k % 5]) << k;
        EXPECT_FLOAT_EQ(placed[k].y, 480 * (k < 5 ? 0.36f : 0.26f)) << k;
    }
    EXPECT_EQ(effectCount("findse_star.mp3"), 9); // the first icon comes without it
}

TEST_F(FindGameTest, RetryKeepsTheFourModeValues) {
    // The four values are mode, category, category number and question limit, each chosen
    // different so that a mix-up would show.
    start(4, 3, 5, 7);
    FindGameSettings* s = settings();
    // Misses and answers are made non-zero first, so finding 0 after the retry proves a reset.
    s->setMissCount(4);
    s->setNumAnswers(2);
    hud()->showResultForInfinite();
    ASSERT_TRUE(app->tapFrame("btnRetry_OFF"));
    app->advance(0.6);
    // The settings are fetched again and the old pointer is left alone, since a retry may replace
    // the shared object.
    FindGameSettings* fresh = settings();
    EXPECT_EQ(fresh->getMode(), 4);
    EXPECT_EQ(fresh->getCategoryMode(), 3);
    EXPECT_EQ(fresh->getCategoryNumber(), 5);
    EXPECT_EQ(fresh->getMaxQuestions(), 7);
    EXPECT_EQ(fresh->getMissCount(), 0);
    EXPECT_EQ(fresh->getNumAnswers(), 0);
    EXPECT_FALSE(fresh->getGameOver());
    ASSERT_NE(layer(), nullptr);
    EXPECT_FALSE(hud()->isResultShown());
    app->advance(1.2); // the new game opens with its teacher
    EXPECT_NE(layer()->getChildByTag(FindGameLayer::kTeacherTag), nullptr);
}

TEST_F(FindGameTest, TitleAndLinkButtonsOfTheResult) {
    start(0);
    settings()->setSound(true);
    settings()->setTimer(40);
    hud()->showResult();
    app->audio.clear();
    app->commands.clear();
    ASSERT_TRUE(app->tapFrame("btnLink_ON"));
    // The link button sends its command and plays its sound without leaving the board, so the
    // title button can still be tapped afterwards.
    EXPECT_EQ(app->commands.texts(), std::vector<std::string>{"openURL"});
    EXPECT_EQ(app->commands.sent.back().second, "command");
    EXPECT_EQ(app->audio.effects(), std::vector<std::string>{"se_select.mp3"});
    ASSERT_TRUE(app->tapFrame("findbtnTitle_OFF"));
    app->advance(0.6);
    EXPECT_NE(TitleLayer::sharedScene(), nullptr);
    EXPECT_EQ(FindGameLayer::sharedScene(), nullptr);
}
