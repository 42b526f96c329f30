// The story pause dialog and result: the clear rule, stars and their record, unlocking, lives
// spent on a failure, the buttons and their guard, and the goal and star boards of the next
// stage.
#include "BoardBoxes.h"
#include "ResultsScenario.h"
#include "menus/StageGoals.h"

#include "engine/scene/Sprite.h"
#include "hud/GameStoryHUD.h"
#include "hud/StoryStopLayer.h"
#include "menus/StageBoardWriter.h"
#include "menus/StageLayer.h"
#include "menus/TitleLayer.h"
#include "play/GameStoryLayer.h"

using moth::Vec2;

// Plays story stages through the real scene and checks what the stop layer makes of their end.
// Data goes in through the shared game settings and the store, startStage and finish drive the
// scene, and the checks read the nodes of the dialogs, the store, the audio log and the command
// log. A run's time of 0 stands for a lost run throughout. Stages, settings and stop layer are
// shared objects, so the loops end the settings after each case, and values that a stage start
// could change are set after startStage.
class StoryResultTest : public ResultsScenario {
protected:
    // Looked up afresh on each call, because Retry and Next put a new scene with its own stop
    // layer in place; a pointer kept across them would refer to the old one.
    StoryStopLayer* stop() { return GameStoryLayer::sharedStopLayer(); }
    moth::Sprite* board() { return stop()->resultBoard(); }

    void startStage(int stage) {
        run(GameStoryLayer::scene(stage));
        app->advance(kEntry);
        // The logs are emptied after the entry, so that a later exact check, such as the two
        // commands expected after a result, sees nothing that the start of the stage sent or
        // played.
        app->commands.clear();
        app->audio.clear();
    }
    // Ends the stage with these values and opens the result.
    void finish(int score, double time, double coins = 0, int distance = 50) {
        gs()->setDistance(distance);
        gs()->setScore(score);
        gs()->setTime(time);
        gs()->setCoin(coins);
        // Comes last: the result is built from the values set above, so anything set after this
        // call would come too late for its rows and its verdict.
        stop()->showGameOver();
    }
    std::vector<std::string> boardTexts() { return texts(board()); }
    int filledStars() {
        int n = 0;
        for (moth::Node* child : board()->children()) {
            auto* s = dynamic_cast<moth::Sprite*>(child);
            // A child that is no sprite casts to null and adds 0; the null test must stay in front
            // of displayName. Only direct children of the board are counted, so a star nested
            // deeper would be passed over.
            n += s && s->displayName() == "view_star01";
        }
        return n;
    }
};

TEST_F(StoryResultTest, ClearRuleNeedsAFinishAndEveryGoalThatIsSet) {
    struct Case {
        double time;
        int score;
        double coins;
        // A goal of 0 means that the stage does not set it.
        int scoreGoal, timeLimit, coinGoal;
        bool cleared;
    };
    // The last row meets its score (6000 of 5000) and its coins (20 of 10) but takes 130 s of 120,
    // so one missed goal is enough to fail. The 9.9 coins against 10 rule out rounding to the
    // nearest whole coin.
    const Case cases[] = {
        {0, 99999, 99, 0, 0, 0, false},   // a lost run never clears
        {200, 0, 0, 0, 0, 0, true},       // no goals: every finish clears
        {90, 0, 0, 0, 90, 0, true},       // at the limit
        {90.5, 0, 0, 0, 90, 0, false},    // past it
        {30, 4999, 0, 5000, 0, 0, false}, // score short
        {30, 5000, 0, 5000, 0, 0, true},  // score met
        {30, 0, 9.9, 0, 0, 10, false},    // coins are counted whole
        {30, 0, 10, 0, 0, 10, true},      // coins met
        {130, 6000, 20, 5000, 120, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << " " << c.score << " " << c.coins);
        EXPECT_EQ(StoryStopLayer::isCleared(c.time, c.score, c.coins, c.scoreGoal, c.timeLimit,
                                            c.coinGoal),
                  c.cleared);
    }
}

// Time and score must both reach a step. At 60 s, 9000 points give three stars and 8999 give two;
// at 9000 points, half a second more also costs the third. The second star still holds at 90 s
// with 7000 points and is gone at 90.5 s. One strong value does not make up for the other: 45 s
// with 5500 points, or 91 s with 99999, gives one star.
TEST_F(StoryResultTest, StarsFollowTheTimeAndScoreThresholds) {
    struct Case {
        double time;
        int score, stars;
    };
    // T = 60 s, S = 5000.
    for (Case c : {Case{60, 9000, 3}, Case{60, 8999, 2}, Case{91, 99999, 1}, Case{45, 5500, 1},
                   Case{90, 7000, 2}, Case{90.5, 7000, 1}, Case{60.5, 9000, 2}}) {
        SCOPED_TRACE(testing::Message() << c.time << " s, " << c.score);
        EXPECT_EQ(StoryStopLayer::starsFor(c.time, c.score, 60, 5000), c.stars);
    }
}

TEST_F(StoryResultTest, PauseDialogNamesTheStageAndItsStars) {
    // Written before the stage starts, because the dialog's stars are already in place once the
    // scene runs; this test never taps the stop button.
    gs()->writeStagePlist(5, "2");
    startStage(5);
    const float W = 320, H = 480;
    EXPECT_EQ(texts(stop()), (std::vector<std::string>{"Level", "5"}));
    EXPECT_EQ(stop()->getChildByTag(StoryStopLayer::kLevelValueTag)->position(),
              Vec2(0.7f * W, 0.88f * H));
    // The three empty stars, 555 to 557, are there whatever the record. Filled ones are tagged
    // from 444 up, one for each recorded star, so a record of "2" gives 444 and 445 but no 446.
    for (int i = 0; i < 3; ++i) EXPECT_NE(stop()->getChildByTag(555 + i), nullptr) << i;
    EXPECT_NE(stop()->getChildByTag(444), nullptr);
    EXPECT_NE(stop()->getChildByTag(445), nullptr);
    EXPECT_EQ(stop()->getChildByTag(446), nullptr);
    moth::Node* run = stop()->getChildByTag(StoryStopLayer::kRunMenuTag);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->position(), Vec2(0.75f * W, 0.5f * H));
    EXPECT_NE(button(run, "btnStage"), nullptr);
    EXPECT_FLOAT_EQ(button(stop(), "btnBack")->scale(), 1.1f);
    EXPECT_FALSE(stop()->goalBoard()->isVisible());
    EXPECT_FALSE(stop()->starBoard()->isVisible());
}

TEST_F(StoryResultTest, RetryFromThePauseDialogSpendsNoLife) {
    startStage(5);
    gs()->setLife(3);
    GameStoryLayer::sharedHUD()->stopTapped(nullptr);
    ASSERT_TRUE(stop()->isVisible());
    // Kept only to compare addresses. The retry replaces this scene, so the pointer must not be
    // followed afterwards.
    GameStoryLayer* old = GameStoryLayer::sharedScene();
    tapItem(button(stop()->getChildByTag(StoryStopLayer::kRunMenuTag), "btnRetry"));
    app->advance(0.6);
    ASSERT_NE(GameStoryLayer::sharedScene(), nullptr);
    EXPECT_NE(GameStoryLayer::sharedScene(), old);
    EXPECT_EQ(GameStoryLayer::sharedScene()->getStageNumber(), 5);
    EXPECT_EQ(gs()->getLife(), 3);
    // The stop button paused the director; if the retry left it so, the new stage would stand
    // still.
    EXPECT_FALSE(app->director().isPaused());
}

TEST_F(StoryResultTest, ClearUnlocksOnlyFromTheTopStage) {
    struct Case {
        int stage, levelBefore, levelAfter;
    };
    // Stage 5 at level 5 is the top stage and opens 6. Stage 3 at level 6 and stage 5 at level 9
    // are replays, which must neither raise the level nor pull it back to the stage played.
    for (Case c : {Case{5, 5, 6}, Case{3, 6, 6}, Case{5, 9, 9}}) {
        SCOPED_TRACE(c.stage);
        gs()->setPuzzleLevel(c.levelBefore);
        startStage(c.stage);
        // No points and no coins still clear here, as neither stage 3 nor stage 5 asks for them; a
        // goal given to one of them would break this test.
        finish(0, 30);
        EXPECT_TRUE(stop()->isClear());
        EXPECT_EQ(count(board(), "Clear!"), 1);
        EXPECT_EQ(store().getInt("LevelKey"), c.levelAfter);
        GameSettings::end();
    }
}

TEST_F(StoryResultTest, OnlyABetterStarCountReplacesTheRecord) {
    struct Case {
        const char* stored;
        int score; // stage 5: T = 60 s, S = 5000; the run takes 50 s
        const char* after;
        bool numStarsRewritten;
    };
    // At 50 s, 7000 points earn two stars, so a stored "3" is not lowered and an equal "2" is not
    // written again. Only the last two cases beat their record.
    for (Case c : {Case{"3", 7000, "3", false}, Case{"2", 7000, "2", false},
                   Case{"1", 7000, "2", true}, Case{"0", 9000, "3", true}}) {
        SCOPED_TRACE(c.stored);
        gs()->writeStagePlist(5, c.stored);
        gs()->writeStagePlist(7, "1");
        // 42 is a marker that the two stages' stars cannot add up to. If it is still there, the
        // total was left alone; otherwise the total is the new count plus the one star of stage 7,
        // as in 2 + 1 = 3.
        store().setInt("NumStarKey", 42);
        startStage(5);
        finish(c.score, 50);
        EXPECT_EQ(gs()->getStagePlist(5), c.after);
        EXPECT_EQ(store().getInt("NumStarKey"), c.numStarsRewritten ? std::stoi(c.after) + 1 : 42);
        GameSettings::end();
    }
}

TEST_F(StoryResultTest, StarsAppearOneAfterAnotherWithTheirSound) {
    startStage(5);
    finish(9000, 60);
    ASSERT_EQ(stop()->getStarCount(), 3);
    // The first star comes with the result itself, before any time has passed; the other two
    // follow about half a second apart.
    EXPECT_EQ(effectCount("findse_star.mp3"), 1);
    EXPECT_EQ(filledStars(), 1);
    app->advance(0.55);
    EXPECT_EQ(effectCount("findse_star.mp3"), 2);
    EXPECT_EQ(board()->getChildByTag(556), nullptr) << "the second empty star made way";
    app->advance(0.5);
    EXPECT_EQ(effectCount("findse_star.mp3"), 3);
    // Well past the third star, to show that the sequence stops there and plays no fourth sound.
    app->advance(2.0);
    EXPECT_EQ(effectCount("findse_star.mp3"), 3);
    EXPECT_EQ(filledStars(), 3);
    EXPECT_EQ(board()->getChildByTag(557), nullptr);
    // The first empty star stays on the board under its tag, unlike 556 and 557, which are taken
    // away.
    EXPECT_NE(board()->getChildByTag(555), nullptr);
}

TEST_F(StoryResultTest, ResultRowsSitOnTheBoardAndTheCoinsGoToTheTotal) {
    startStage(5);
    store().setDouble("TotalCoinKey", 40);
    finish(1234, 83.7, 12, 150);
    EXPECT_EQ(effectCount("se_end.mp3"), 1);
    // These are the pause dialog's nodes, looked up on the stop layer itself. The result has an
    // empty star tagged 555 too, but as a child of the board.
    for (int tag : {100, 200, 410, 411, 555, 444})
        EXPECT_EQ(stop()->getChildByTag(tag), nullptr) << tag;
    // A distance of 150 reads 1500, as depth is shown in tenfold units, and 83.7 s reads 01:23,
    // with the fraction cut off and not rounded up to 01:24.
    std::vector<std::string> t = boardTexts();
    for (const char* text :
         {"Result", "Depth", "Score", "Time", "M", "1500", "1234", "01:23", "12"})
        EXPECT_EQ(std::count(t.begin(), t.end(), text), 1) << text;
    // The 12 coins of the run are added to the 40 already stored.
    EXPECT_DOUBLE_EQ(store().getDouble("TotalCoinKey"), 52) << "no bonus in story runs";
    EXPECT_FLOAT_EQ(board()->scaleY(), 1.2f);
    const float bh = board()->contentSize().height, bw = board()->contentSize().width;
    moth::BitmapLabel* depth = label(board(), "Depth");
    moth::BitmapLabel* time = label(board(), "Time");
    // The label's x moves with the width of its word: 40 plus 0.15 of that width.
    EXPECT_FLOAT_EQ(depth->positionX() - 0.15f * depth->contentSize().width, 40);
    EXPECT_FLOAT_EQ(depth->positionY(), bh - 60);
    EXPECT_FLOAT_EQ(time->positionY(), bh - 120);
    EXPECT_FLOAT_EQ(label(board(), "01:23")->positionX(), 0.68f * bw);
    app->advance(1.0);
    EXPECT_FLOAT_EQ(label(board(), "01:23")->scale(), 0.4f);
    EXPECT_FALSE(GameStoryLayer::sharedHUD()->pauseMenu()->isVisible());
    EXPECT_EQ(app->commands.texts(), (std::vector<std::string>{"showInter", "showIcon"}));
}

TEST_F(StoryResultTest, AFailureSpendsALifeAndTheLastOneTakesRetryAway) {
    struct Case {
        int lives, livesAfter;
        bool retry;
    };
    for (Case c : {Case{2, 1, true}, Case{1, 0, false}}) {
        SCOPED_TRACE(c.lives);
        startStage(5);
        // Set after the stage has started, so the start cannot alter the count that the failure is
        // to lower.
        store().setInt("LifeKey", c.lives);
        store().setDouble("DeadKey", 0);
        app->advance(2.0);
        finish(100, 0); // a game over
        EXPECT_FALSE(stop()->isClear());
        EXPECT_EQ(count(board(), "Failure"), 1);
        EXPECT_EQ(store().getInt("LifeKey"), c.livesAfter);
        EXPECT_EQ(button(board(), "btnRetry") != nullptr, c.retry);
        EXPECT_NE(button(board(), "btnStage"), nullptr);
        EXPECT_NE(button(board(), "btnTitle"), nullptr);
        EXPECT_EQ(button(board(), "btnNext"), nullptr);
        EXPECT_EQ(filledStars(), 0);
        if (c.retry) {
            EXPECT_DOUBLE_EQ(store().getDouble("DeadKey"), 0);
        } else {
            // The time of death is stamped only when the last life goes; with a life left, the key
            // keeps its 0.
            EXPECT_GT(store().getDouble("DeadKey"), kEpoch);
            // Without Retry the back menu stands centred across the board.
            EXPECT_EQ(
                board()->getChildByTag(StoryStopLayer::kBackMenuTag)->position(),
                Vec2(board()->contentSize().width / 2, 0.22f * board()->contentSize().height));
        }
        GameSettings::end();
    }
}

TEST_F(StoryResultTest, NextOnlyBeforeTheLastStage) {
    for (int stage : {98, 99}) {
        SCOPED_TRACE(stage);
        startStage(stage);
        // Stage 99 sets every goal, so the run brings points and coins as well as a short time;
        // otherwise it would not clear and the check on Next would prove nothing.
        finish(9000, 30, 10, 150);
        ASSERT_TRUE(stop()->isClear());
        EXPECT_EQ(button(board(), "btnNext") != nullptr, stage == 98);
        EXPECT_NE(button(board(), "btnRetry"), nullptr);
        GameSettings::end();
    }
}

TEST_F(StoryResultTest, NextLeadsThroughTheBoardsToTheNextStage) {
    startStage(98);
    finish(9000, 30);
    tapItem(button(board(), "btnNext"));
    EXPECT_TRUE(stop()->goalBoard()->isVisible());
    EXPECT_FALSE(board()->isVisible());

    // Stage 99 has every goal: the three rows close up, evenly, clear of Yes and No.
    const int y0 = StageBoardWriter::goalBoardDepthRowY();
    moth::Sprite* goals = stop()->goalBoard();
    EXPECT_EQ(label(goals, "99")->positionY(), y0 + 50);
    // The distance between rows is measured, not fixed: it must be under the usual 50 or equal to
    // it, yet above 30, and the Time and Coin rows must then lie at exactly two and three times
    // it.
    const float gap = y0 - label(goals, "Score")->positionY();
    EXPECT_GT(gap, 30);
    EXPECT_LE(gap, 50);
    EXPECT_FLOAT_EQ(label(goals, "Time")->positionY(), y0 - 2 * gap);
    EXPECT_FLOAT_EQ(label(goals, "Coin")->positionY(), y0 - 3 * gap);
    EXPECT_EQ(overlaps(boardBoxes(goals)), std::vector<std::string>{});

    // The result's buttons do nothing behind the goal board.
    stop()->retryTapped(nullptr);
    stop()->titleTapped(nullptr);
    stop()->stageTapped(nullptr);
    // Longer than the 1.0 s fade to the stage select, so a change of scene started by one of these
    // calls would have gone through and shown up below.
    app->advance(1.2);
    EXPECT_EQ(GameStoryLayer::sharedScene()->getStageNumber(), 98);
    EXPECT_TRUE(stop()->goalBoard()->isVisible());

    tapItem(button(goals, "btnYes"));
    EXPECT_FALSE(goals->isVisible());
    ASSERT_TRUE(stop()->starBoard()->isVisible());
    std::vector<std::string> thresholds;
    // Tags 7300 to 7302 hold the times for three, two and one star, and 7303 to 7305 the scores in
    // the same order.
    for (int tag = 7300; tag <= 7305; ++tag) {
        auto* l = stop()->starBoard()->getChildByTag<moth::BitmapLabel>(tag);
        // An absent label becomes a readable entry in the comparison instead of a null access.
        thresholds.push_back(l ? l->getString() : "<none>");
    }
    EXPECT_EQ(thresholds,
              (std::vector<std::string>{"1:40", "2:10", "2:11", "10000", "8000", "6000"}));

    // No on the star board goes back to the result, not to the goal board, so the way through both
    // boards has to be walked again from Next.
    tapItem(button(stop()->starBoard(), "btnNo"));
    EXPECT_FALSE(stop()->starBoard()->isVisible());
    EXPECT_TRUE(board()->isVisible());

    tapItem(button(board(), "btnNext"));
    tapItem(button(goals, "btnYes"));
    tapItem(button(stop()->starBoard(), "btnYes"));
    app->advance(0.6);
    ASSERT_NE(GameStoryLayer::sharedScene(), nullptr);
    EXPECT_EQ(GameStoryLayer::sharedScene()->getStageNumber(), 99);
    EXPECT_EQ(gs()->getStage(), 99);
}

TEST_F(StoryResultTest, GoalBoardOfAStageWithOnlyACoinGoalShowsItFirst) {
    startStage(5); // stage 6 asks for 10 coins only
    finish(0, 30);
    const int y0 = StageBoardWriter::goalBoardDepthRowY();
    // Read without tapping Next: the rows for the following stage are already filled in once the
    // result is open.
    moth::Sprite* goals = stop()->goalBoard();
    ASSERT_NE(label(goals, "Coin"), nullptr);
    // A single goal takes the first row below y0 at the full spacing of 50; goals that are not set
    // leave no gap above it.
    EXPECT_EQ(label(goals, "Coin")->positionY(), y0 - 50);
    EXPECT_EQ(label(goals, "Score"), nullptr);
    EXPECT_EQ(label(goals, "Time"), nullptr);
    EXPECT_EQ(label(goals, "6")->positionY(), y0 + 50);
    EXPECT_EQ(overlaps(boardBoxes(goals)), std::vector<std::string>{});
}

TEST_F(StoryResultTest, StageAndTitleLeaveAFreshSettingsObjectMarkedGameOver) {
    struct Case {
        const char* button;
        double fade;
        bool toStageSelect;
    };
    for (Case c : {Case{"btnStage", 1.0, true}, Case{"btnTitle", 0.5, false}}) {
        SCOPED_TRACE(c.button);
        startStage(5);
        finish(500, 0);
        tapItem(button(board(), c.button));
        EXPECT_TRUE(gs()->getGameOver());
        // The run ended with 500 points, so a 0 right after the tap, before the fade has run,
        // shows that the old settings are gone.
        EXPECT_EQ(gs()->getScore(), 0);
        // A little more than the button's own fade, so the new scene has taken over.
        app->advance(c.fade + 0.1);
        EXPECT_EQ(StageLayer::sharedScene() != nullptr, c.toStageSelect);
        EXPECT_EQ(TitleLayer::sharedScene() != nullptr, !c.toStageSelect);
        EXPECT_EQ(GameStoryLayer::sharedScene(), nullptr);
        GameSettings::end();
    }
}

TEST_F(StoryResultTest, AGameOverEndsInAFailureThroughTheBanner) {
    startStage(5);
    store().setInt("LifeKey", 4);
    // Goes through the scene's own game over instead of finish, so the result has to open by
    // itself after the banner.
    GameStoryLayer::sharedScene()->gameOver();
    app->advance(4.2);
    ASSERT_NE(board(), nullptr);
    EXPECT_TRUE(stop()->isVisible());
    // A lost run has no time to show, so its row holds dashes.
    EXPECT_EQ(count(board(), "--:--"), 1);
    EXPECT_EQ(store().getInt("LifeKey"), 3);
}

// A failed last life spends the life, adds the coins and stamps the time of death: one write.
TEST_F(StoryResultTest, AResultsStoreChangesAreSavedInOneWrite) {
    startStage(5);
    store().setInt("LifeKey", 1);
    app->advance(2.0);
    // Taken after two seconds of play, so that writes from setting up the stage do not count
    // towards the difference.
    const int before = store().writeCount();
    finish(100, 0, 6);
    EXPECT_EQ(store().writeCount() - before, 1);
    // A second store opened on the same file reads what was really written, not what the live
    // store holds in memory.
    moth::Store disk(store().path());
    EXPECT_EQ(disk.getInt("LifeKey"), 0);
    EXPECT_GT(disk.getDouble("DeadKey"), kEpoch);
    EXPECT_DOUBLE_EQ(disk.getDouble("TotalCoinKey"), store().getDouble("TotalCoinKey"));
}

TEST_F(StoryResultTest, AFailedStageSaysWhichGoalItMissed) {
    // The first stage with each goal, finished short of it and of nothing else.
    auto stageWith = [](int StageGoals::*goal) {
        for (int s = 1; s <= 99; ++s)
            if (StageGoals::read(s).*goal != 0) return s;
        // No stage sets this goal; the assertion on the stage number below stops the test then.
        return 0;
    };
    struct Case {
        // The member pointer both picks the goal to search for and tells, further down, which
        // value is to fall short.
        int StageGoals::*goal;
        const char* said;
    };
    for (Case c : {Case{&StageGoals::score, "Score goal missed"},
                   Case{&StageGoals::time, "Time goal missed"},
                   Case{&StageGoals::coin, "Coin goal missed"}}) {
        SCOPED_TRACE(c.said);
        const int stage = stageWith(c.goal);
        ASSERT_GT(stage, 0);
        const StageGoals g = StageGoals::read(stage);
        startStage(stage);
        store().setInt("LifeKey", 5);
        const bool scoreShort = c.goal == &StageGoals::score;
        const bool timeShort = c.goal == &StageGoals::time;
        const bool coinShort = c.goal == &StageGoals::coin;
        // Only the chosen value misses: one point, five seconds or one coin. The others pass with
        // room to spare, and a stage without a time limit gets 50 s, since 0 would count as a lost
        // run and bring up a different message.
        finish(scoreShort ? g.score - 1 : g.score + 100000,
               timeShort ? g.time + 5.0 : (g.time ? g.time - 5.0 : 50.0),
               coinShort ? g.coin - 1 : g.coin + 5);
        EXPECT_FALSE(stop()->isClear());
        EXPECT_EQ(count(board(), c.said), 1);
        GameSettings::end();
    }
    // A run that ended before its floor says how: crushed, or out of life.
    for (int hp : {40, 0}) {
        startStage(1);
        store().setInt("LifeKey", 5);
        // Both runs end with a time of 0, so the health left is what tells them apart: 40 means
        // crushed, 0 means out of life.
        gs()->setHP(hp);
        finish(100, 0);
        EXPECT_EQ(count(board(), hp > 0 ? "Crushed!" : "No life left!"), 1) << hp;
        GameSettings::end();
    }
}
