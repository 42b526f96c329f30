// The arcade pause dialog and result screen: the rows of a lost and a won run, the records of
// each mode, the coin bonus and total, and where Retry, Title and the share buttons lead.
#include "ResultsScenario.h"

#include "hud/GameHUD.h"
#include "hud/StopLayer.h"
#include "menus/TitleLayer.h"
#include "play/GameLayer.h"

using moth::Vec2;

// Takes an arcade run to its result without playing it. startArcade waits out the entry and
// empties the command and sound logs, so a test sees only what it causes itself; finish then
// writes the run's values straight into the settings and calls showGameOver, bypassing the banner.
class ArcadeResultTest : public ResultsScenario {
protected:
    // Looked up on each call, because a retry or a new case replaces the scene and with it the
    // layer.
    StopLayer* stop() { return GameLayer::sharedStopLayer(); }

    GameLayer* startArcade(int mode) {
        run(GameLayer::scene(mode));
        app->advance(kEntry);
        app->commands.clear();
        app->audio.clear();
        return GameLayer::sharedScene();
    }
    // Ends the run with these values and opens the result.
    void finish(int distance, int score, double time, double coins) {
        // Distance is counted in rows, and the result shows ten metres for each: 100 here reads as
        // 1000.
        gs()->setDistance(distance);
        gs()->setScore(score);
        gs()->setTime(time);
        gs()->setCoin(coins);
        stop()->showGameOver();
        app->advance(1.0);
    }
};

TEST_F(ArcadeResultTest, PauseDialogHasItsButtonsAndBackResumesTheRun) {
    startArcade(3);
    const float W = 320, H = 480;
    ASSERT_FALSE(stop()->isVisible());
    moth::Node* back = stop()->getChildByTag(StopLayer::kFirstMenuTag);
    // This local name hides the fixture's run() for the rest of the test, so a scene can only be
    // started before it.
    moth::Node* run = stop()->getChildByTag(StopLayer::kSecondMenuTag);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(back->position(), Vec2(0.25f * W, 0.5f * H));
    EXPECT_EQ(run->position(), Vec2(0.75f * W, 0.5f * H));
    // Stretched to 1.5 times their height, with art drawn for the stretch.
    moth::MenuItem* retry = button(run, "btnRetryTall");
    ASSERT_NE(retry, nullptr);
    EXPECT_FLOAT_EQ(retry->scaleY(), 1.5f);
    // Both buttons belong to the same menu, so their positions share one origin and can be
    // compared directly.
    EXPECT_GT(retry->positionY(), button(run, "btnTitleTall")->positionY()); // Retry on top
    // The heading names the screen.
    moth::Node* heading = stop()->getChildByTag(StopLayer::kPausedTag);
    ASSERT_NE(heading, nullptr);
    ASSERT_FALSE(heading->children().empty());
    auto* paused = dynamic_cast<moth::BitmapLabel*>(heading->children().front());
    ASSERT_NE(paused, nullptr);
    EXPECT_EQ(paused->getString(), "Paused");
    for (const char* share : {"btnFacebook", "btnTwitter", "btnLine"})
        EXPECT_EQ(button(stop(), share)->parent()->position(), Vec2(0.5f * W, 0.74f * H));
    EXPECT_EQ(button(stop(), "btnReview")->parent()->position(), Vec2(0.5f * W, 0.27f * H));

    GameLayer::sharedHUD()->stopTapped(nullptr);
    EXPECT_TRUE(stop()->isVisible());
    EXPECT_TRUE(app->director().isPaused());
    // Whatever opening the dialog sent or sounded is dropped here, which lets the checks below
    // demand exactly one command and one sound from Back.
    app->commands.clear();
    app->audio.clear();
    tapItem(button(back, "btnBack"));
    EXPECT_FALSE(stop()->isVisible());
    EXPECT_FALSE(app->director().isPaused());
    EXPECT_FALSE(gs()->getWait());
    EXPECT_TRUE(GameLayer::sharedHUD()->directionMenu()->isVisible());
    EXPECT_TRUE(GameLayer::sharedHUD()->pauseMenu()->isVisible());
    EXPECT_EQ(app->commands.texts(), std::vector<std::string>{"stopIcon"});
    EXPECT_EQ(effectCount("se_select.mp3"), 1);
}

// Each case beats one stored record and expects one badge. The old value appears only if there was
// a real one: 99999 for time and 0 for a score mean none yet. A time of 95.2 seconds reads as
// 01:35, and a stored depth of 100 rows as 1000 metres.
TEST_F(ArcadeResultTest, ANewRecordShowsTheBestItBeat) {
    struct Case {
        const char* name;
        int mode, distance, score;
        double time;
        const char* key; // the record beaten, stored beforehand as `before`
        double before;
        std::vector<std::string> was; // what is shown under the badges
    };
    const Case cases[] = {
        {"first time attack", 0, 1000, 10, 83.7, "BestTime", 99999, {}},
        {"faster time attack", 0, 1000, 10, 83.7, "BestTime", 95.2, {"was 01:35"}},
        {"better 500 m", 1, 50, 3001, 40, "BestFiveScore", 3000, {"was 3000"}},
        {"first 1000 m", 2, 100, 500, 90, "BestThousandScore", 0, {}},
        {"deeper endless", 3, 120, 0, 0, "BestDistance", 100, {"was 1000"}}, // metres
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // BestDistance is kept as an integer and the other keys in this table as doubles, so each
        // has to be written through its matching setter.
        if (std::string(c.key) == "BestDistance")
            store().setInt(c.key, static_cast<int>(c.before));
        else
            store().setDouble(c.key, c.before);
        startArcade(c.mode);
        finish(c.distance, c.score, c.time, 0);
        std::vector<std::string> was;
        // Previous bests are found by tag, not by text, so an unexpected label or a second one
        // would show up in the comparison.
        for (moth::Node* child : stop()->children())
            if (child->tag() == StopLayer::kPreviousBestTag)
                was.push_back(dynamic_cast<moth::BitmapLabel*>(child)->getString());
        EXPECT_EQ(was, c.was);
        EXPECT_EQ(count(stop(), "New"), 1);
        GameSettings::end();
    }
}

TEST_F(ArcadeResultTest, ShareAndReviewButtonsSendTheirCommands) {
    startArcade(0);
    struct Case {
        const char* button;
        std::string commandPrefix;
    };
    for (const Case& c : {Case{"btnFacebook", "facebook@"}, Case{"btnTwitter", "twitter@"},
                          Case{"btnLine", "line@"}, Case{"btnReview", "review"}}) {
        SCOPED_TRACE(c.button);
        // The dialog is shown directly, without going through the pause button, so the director
        // keeps running.
        stop()->setVisible(true);
        app->commands.clear();
        app->audio.clear();
        tapItem(button(stop(), c.button));
        ASSERT_EQ(app->commands.texts().size(), 1u);
        // rfind from position 0 is a starts-with test. The text following the prefix is left open,
        // since only the target of the command matters here.
        EXPECT_EQ(app->commands.texts()[0].rfind(c.commandPrefix, 0), 0u);
        EXPECT_EQ(effectCount("se_select.mp3"), 1);
    }
}

TEST_F(ArcadeResultTest, OnlyTheResultsOwnButtonsTakeTouches) {
    startArcade(3);
    finish(120, 800, 0, 3);
    app->commands.clear();
    app->audio.clear();
    // Where the pause dialog's share row and review button were, under the opaque board.
    for (Vec2 at : {Vec2(100, 355), Vec2(160, 355), Vec2(220, 355), Vec2(160, 130)}) {
        app->tap(at);
        app->advance(2 * kFrame);
    }
    EXPECT_TRUE(app->commands.texts().empty());
    EXPECT_EQ(effectCount("se_select.mp3"), 0);
    for (const char* hidden :
         {"btnFacebook_OFF", "btnTwitter_OFF", "btnLine_OFF", "btnReview_OFF.png"})
        EXPECT_FALSE(touchable(hidden)) << hidden;
    EXPECT_TRUE(touchable("btnRetry_OFF"));
    EXPECT_TRUE(touchable("btnTitle_OFF"));
}

TEST_F(ArcadeResultTest, ResultRowsAndRecordsFollowTheMode) {
    struct Case {
        const char* name;
        int mode, distance, score;
        double time, coins;
        // records before the run: BestDistance, BestFiveScore, BestThousandScore, BestScore,
        // BestTime
        int bestDistance;
        double bestFive, bestThousand;
        int bestScore;
        double bestTime;
        const char* timeText;
        const char* coinText;
        // The number of "New" badges. The checks after the run also derive from it which records
        // must have been saved.
        int news;
        bool bonus;
    };
    // Reaching the goal adds 10 coins: 12 become 22, while the lost run keeps its 12 and shows no
    // time. An equal score is no record, as 3000 against 3000 shows. In the endless mode depth and
    // score can each earn a badge, there is no bonus, and a stored -1 keeps either from counting
    // as beaten.
    const Case cases[] = {
        {"time attack lost", 0, 600, 9000, 0, 12, 0, 0, 0, 0, 99999, "--:--", "12", 0, false},
        {"time attack won", 0, 1000, 9000, 83.7, 12, 0, 0, 0, 0, 99999, "01:23", "22", 1, true},
        {"time attack slower", 0, 1000, 9000, 83.7, 0, 0, 0, 0, 0, 80, "01:23", "10", 0, true},
        {"500 m equal", 1, 50, 3000, 40, 0, 0, 3000, 0, 0, 99999, "00:40", "10", 0, true},
        {"500 m better", 1, 50, 3001, 40, 0, 0, 3000, 0, 0, 99999, "00:40", "10", 1, true},
        {"1000 m better", 2, 100, 500, 125.2, 1, 0, 0, 400, 0, 99999, "02:05", "11", 1, true},
        {"infinite both", 3, 120, 800, 0, 3, 100, 0, 0, 700, 99999, "--:--", "3", 2, false},
        {"infinite never", 3, 120, 800, 0, 3, -1, 0, 0, -1, 99999, "--:--", "3", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All records and the coin total are written anew for every case, because the previous
        // case may have saved its own. Without this the time of 83.7 would carry over into the
        // cases after it.
        store().setInt("BestDistance", c.bestDistance);
        store().setDouble("BestFiveScore", c.bestFive);
        store().setDouble("BestThousandScore", c.bestThousand);
        store().setInt("BestScore", c.bestScore);
        store().setDouble("BestTime", c.bestTime);
        store().setDouble("TotalCoinKey", 100);
        store().setBool("FirstKey", true);
        startArcade(c.mode);
        finish(c.distance, c.score, c.time, c.coins);

        EXPECT_TRUE(stop()->isVisible());
        EXPECT_FALSE(GameLayer::sharedHUD()->pauseMenu()->isVisible());
        EXPECT_EQ(count(stop(), std::to_string(10 * c.distance)), 1); // rows read as metres
        EXPECT_EQ(count(stop(), std::to_string(c.score)), 1);
        EXPECT_EQ(count(stop(), c.timeText), 1);
        EXPECT_EQ(count(stop(), c.coinText), 1);
        EXPECT_EQ(count(stop(), "New"), c.news);
        EXPECT_EQ(count(stop(), "Bonus!"), c.bonus ? 1 : 0);
        // The sum paid out must be the one on the screen, bonus included: a shown 22 turns 100
        // into 122.
        EXPECT_DOUBLE_EQ(store().getDouble("TotalCoinKey"), 100 + std::stod(c.coinText));

        const bool wonTime = c.mode == 0 && c.news == 1;
        EXPECT_DOUBLE_EQ(store().getDouble("BestTime"), wonTime ? c.time : c.bestTime);
        // Two badges mean depth and score together; a single one is a score unless the mode is 0,
        // where it belongs to the time. Every record is then compared, so one that was not beaten
        // must still hold its old value.
        const bool newScore = c.news == 2 || (c.news == 1 && c.mode != 0);
        EXPECT_EQ(store().getInt("BestDistance"), c.news == 2 ? c.distance : c.bestDistance);
        EXPECT_DOUBLE_EQ(store().getDouble("BestFiveScore"),
                         newScore && c.mode == 1 ? c.score : c.bestFive);
        EXPECT_DOUBLE_EQ(store().getDouble("BestThousandScore"),
                         newScore && c.mode == 2 ? c.score : c.bestThousand);
        EXPECT_EQ(store().getInt("BestScore"), newScore && c.mode == 3 ? c.score : c.bestScore);
        GameSettings::end();
    }
}

TEST_F(ArcadeResultTest, ResultLayoutPutsBadgesOnTheirRowsAndTheButtonsBelow) {
    store().setDouble("BestTime", 99999);
    store().setBool("FirstKey", true);
    startArcade(0);
    finish(1000, 9000, 83.7, 12);
    const float W = 320, H = 480;
    EXPECT_EQ(stop()->getChildByTag(StopLayer::kSecondMenuTag), nullptr);
    moth::BitmapLabel* depth = label(stop(), "Depth");
    moth::BitmapLabel* time = label(stop(), "Time");
    moth::BitmapLabel* timeValue = label(stop(), "01:23");
    moth::BitmapLabel* badge = label(stop(), "New");
    ASSERT_TRUE(depth && time && timeValue && badge);
    // 0.2 of the unscaled width is half the drawn width at a scale of 0.4, so this places the left
    // edge of the text at 20 whatever its length.
    EXPECT_FLOAT_EQ(depth->positionX() - 0.2f * depth->contentSize().width, 20);
    EXPECT_FLOAT_EQ(depth->positionY(), H - 110);
    EXPECT_FLOAT_EQ(time->positionY(), H - 110 - 140);
    EXPECT_FLOAT_EQ(timeValue->positionX(), W / 2);
    EXPECT_FLOAT_EQ(timeValue->scale(), 0.45f); // grown in
    // The record of this run is its time, so the badge has to line up with that row's heading and
    // not with Depth.
    EXPECT_FLOAT_EQ(badge->positionX(), time->positionX());
    EXPECT_FLOAT_EQ(label(stop(), "Bonus!")->positionY(), 0.3f * H);

    // The tag that held the Back menu in the pause dialog now finds the result's own buttons,
    // while the second menu's tag finds nothing.
    moth::Node* buttons = stop()->getChildByTag(StopLayer::kFirstMenuTag);
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->position(), Vec2(W / 2, 0.18f * H));
    EXPECT_NE(button(buttons, "btnRetry"), nullptr);
    EXPECT_NE(button(buttons, "btnTitle"), nullptr);
    EXPECT_EQ(stop()->getChildByTag(StopLayer::kPausedTag), nullptr); // no longer paused
    // The opaque board hides the share row and review button: they leave with the dialog.
    EXPECT_EQ(button(stop(), "btnTwitter"), nullptr);
    EXPECT_EQ(button(stop(), "btnReview"), nullptr);

    // A second call (banner and finish both reaching it) pays nothing twice.
    double total = store().getDouble("TotalCoinKey");
    stop()->showGameOver();
    EXPECT_DOUBLE_EQ(store().getDouble("TotalCoinKey"), total);
}

TEST_F(ArcadeResultTest, ResultStopsTheMusicAndSendsTheAdsInOrder) {
    startArcade(3);
    finish(10, 10, 0, 0);
    EXPECT_EQ(effectCount("se_end.mp3"), 1);
    EXPECT_FALSE(app->audio.isMusicPlaying());
    // The whole list is compared, so the order counts and a further command would fail. The
    // commands of the scene's start were already cleared by startArcade.
    EXPECT_EQ(app->commands.texts(), (std::vector<std::string>{"showInter", "showIcon"}));
}

TEST_F(ArcadeResultTest, RetryKeepsTheModeOnAFreshRun) {
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        startArcade(mode);
        finish(100, 777, 50, 3);
        // Only the address is kept for comparison; the old layer may be gone once the new scene is
        // running.
        GameLayer* old = GameLayer::sharedScene();
        tapItem(button(stop()->getChildByTag(StopLayer::kFirstMenuTag), "btnRetry"));
        app->advance(0.6);
        ASSERT_NE(GameLayer::sharedScene(), nullptr);
        EXPECT_NE(GameLayer::sharedScene(), old);
        EXPECT_EQ(GameLayer::sharedScene()->getGameMode(), mode);
        EXPECT_EQ(gs()->getScore(), 0);
        EXPECT_FALSE(gs()->getGameOver());
        GameSettings::end();
    }
}

TEST_F(ArcadeResultTest, TitleFromThePauseDialogLeavesAFreshSettingsObjectMarkedGameOver) {
    startArcade(1);
    gs()->setScore(4321);
    GameLayer::sharedHUD()->stopTapped(nullptr);
    tapItem(button(stop()->getChildByTag(StopLayer::kSecondMenuTag), "btnTitleTall"));
    // The director has to be running again, or the change to the title could not proceed. The
    // settings are checked before the 0.6 seconds pass, so they must be renewed by the tap and not
    // by the arrival of the title.
    EXPECT_FALSE(app->director().isPaused());
    EXPECT_TRUE(gs()->getGameOver());
    EXPECT_EQ(gs()->getScore(), 0);
    app->advance(0.6);
    EXPECT_NE(TitleLayer::sharedScene(), nullptr);
    EXPECT_EQ(GameLayer::sharedScene(), nullptr);
}

TEST_F(ArcadeResultTest, AGameOverReachesTheResultThroughTheBanner) {
    GameLayer* layer = startArcade(0);
    gs()->setCoin(4);
    layer->gameOver();
    // The banner delays the result by about four seconds: still hidden after 3.9, shown by 4.2. No
    // finish call is involved, so this covers the way a real run ends.
    app->advance(3.9);
    EXPECT_FALSE(stop()->isVisible());
    app->advance(0.3);
    ASSERT_TRUE(stop()->isVisible());
    EXPECT_EQ(count(stop(), "--:--"), 1);
    EXPECT_EQ(count(stop(), "Bonus!"), 0);
    EXPECT_EQ(count(stop(), "4"), 1);
}

TEST_F(ArcadeResultTest, BackDuringAnAttackLeavesTheDirectionButtonsHidden) {
    startArcade(3);
    GameLayer::sharedHUD()->stopTapped(nullptr);
    // The attack is set after the dialog opens, so Back has to read the state at the moment of
    // resuming. It brings back the pause button but leaves the direction buttons hidden, unlike a
    // Back without an attack.
    gs()->setAttacking(true);
    stop()->backTapped(nullptr);
    EXPECT_FALSE(stop()->isVisible());
    EXPECT_TRUE(GameLayer::sharedHUD()->pauseMenu()->isVisible());
    EXPECT_FALSE(GameLayer::sharedHUD()->directionMenu()->isVisible());
}

// A result with a depth record, a score record and coins saves them in one write: a kill
// cannot keep one of them without the others.
TEST_F(ArcadeResultTest, ARunsRecordsAndCoinsAreSavedInOneWrite) {
    startArcade(3);
    store().setInt("BestDistance", 10);
    store().setInt("BestScore", 100);
    // Read after the two records are prepared, so those writes stay out of the difference.
    const int before = store().writeCount();
    finish(250, 4000, 0, 17);
    EXPECT_EQ(count(stop(), "New"), 2);
    EXPECT_EQ(store().writeCount() - before, 1);
    // A second store opened on the same path reads what reached the file, where the live one could
    // answer from memory.
    moth::Store disk(store().path());
    EXPECT_EQ(disk.getInt("BestDistance"), 250);
    EXPECT_EQ(disk.getInt("BestScore"), 4000);
    EXPECT_DOUBLE_EQ(disk.getDouble("TotalCoinKey"), store().getDouble("TotalCoinKey"));
}
