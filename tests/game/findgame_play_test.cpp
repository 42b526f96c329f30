// Word-find play: the countdown and the board, tracing by its move rule, misses, right answers
// and the next board, hints and their cost, both timers and the end of a game in every mode.
#include <algorithm>
#include <set>

#include "FindGameFixture.h"
#include "menus/TitleLayer.h"
#include "shell/Texts.h"

namespace {

// Gives an empty string when the node is null or is not a sprite, since dynamic_cast yields null
// in both cases. That lets the tests pass the result of getChildByTag straight in: a missing child
// shows up as a failed comparison of names, not as a crash.
std::string frameOf(moth::Node* n) {
    auto* s = dynamic_cast<moth::Sprite*>(n);
    return s ? s->displayName() : std::string();
}

// Board tiles are named by their code, padded with zeros to three digits, so code 7 gives
// "word007". The question row uses another prefix for the same codes, so the two kinds of name
// can't be swapped in a check.
std::string wordFrame(int code) {
    char name[32];
    std::snprintf(name, sizeof name, "word%03d", code);
    return name;
}

} // namespace

TEST_F(FindGameTest, CountdownDropsTheTilesAndStartsPlay) {
    start(0);
    EXPECT_TRUE(layer()->isTouchLocked());
    // Each wait comes before its check, so "3" is read one second after the start, "2" after two
    // and "1" after three. The board must still be empty at each of these moments, because the
    // tiles come in only when the countdown is through.
    const std::pair<double, const char*> shown[] = {{1.0, "3"}, {1.0, "2"}, {1.0, "1"}};
    for (auto [wait, text] : shown) {
        app->advance(wait);
        EXPECT_EQ(hud()->getCountDownLabel()->getString(), text);
        EXPECT_EQ(layer()->tileAt(0, 0), nullptr);
    }
    app->advance(1.0);
    EXPECT_EQ(hud()->getCountDownLabel()->getString(), Texts::get(Txt::Start));
    EXPECT_FALSE(layer()->isTouchLocked());
    // Touches are already accepted at this point, but the positions below are compared for
    // equality with the cell points, so the tiles get another 0.4 s to arrive before they are
    // looked at.
    app->advance(0.4);
    // Every cell of the 4 x 4 board has its tile in place, showing its code.
    const FindGameSettings* s = settings();
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y) {
            CustomSprite* tile = layer()->tileAt(x, y);
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->position(), s->getLocationPoint({float(x), float(y)}));
            EXPECT_EQ(tile->displayName(), wordFrame(s->letterBoard[x][y]));
            EXPECT_FLOAT_EQ(tile->scale(), 0.8f);
        }
    // The question row spells the answer, and the clock counts up.
    for (int i = 0; i < s->questionLength; ++i) {
        // The row has one sprite per letter of the answer, tagged upwards from kQuestionTag. Code
        // 7 is "h007" here while its tile on the board is "word007".
        char frame[16];
        std::snprintf(frame, sizeof frame, "h%03d", s->questionVector[i]);
        EXPECT_EQ(frameOf(layer()->getChildByTag(FindGameLayer::kQuestionTag + i)), frame);
    }
    // With the 0.4 s above this makes 1.4 s since the touch lock lifted, so the clock has counted
    // one whole second and is well clear of the second one.
    app->advance(1.0);
    EXPECT_EQ(hud()->getTimerLabel()->getString(), "00:01");
    EXPECT_EQ(s->getTimer(), 1);
}

TEST_F(FindGameTest, GridOfEachMode) {
    struct Case {
        int mode, grid, category;
        float scale;
    };
    // The scale keeps the board equally wide whatever the number of cells: 4 x 0.8, 5 x 0.64 and 6
    // x 0.53333 all come to 3.2. A new grid size needs a scale that keeps this product.
    for (const Case c : {Case{0, 4, 1, 0.8f}, Case{1, 6, 1, 0.53333f}, Case{2, 6, 1, 0.53333f},
                         Case{3, 5, 1, 0.64f}, Case{4, 6, 3, 0.53333f}}) {
        SCOPED_TRACE(c.mode);
        // The fixture is taken down and set up by hand so that each mode starts from a fresh
        // application. The calls stay balanced with those of the test framework: it made the first
        // SetUp, and its own TearDown at the end matches the last one made here.
        TearDown();
        SetUp();
        startAndPlay(c.mode, c.category);
        int tiles = 0;
        // The scan covers the largest grid, 6 x 6, in every mode. A 4 x 4 game that laid tiles in
        // the fifth or sixth column would therefore be noticed instead of being passed over.
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 6; ++y)
                if (CustomSprite* t = layer()->tileAt(x, y)) {
                    ++tiles;
                    EXPECT_LT(x, c.grid);
                    EXPECT_FLOAT_EQ(t->scale(), c.scale);
                }
        EXPECT_EQ(tiles, c.grid * c.grid);
    }
}

TEST_F(FindGameTest, SlideExtendsTheTraceUnlessTheDifferencesCancel) {
    struct Case {
        moth::Vec2 to;
        bool extends;
    };
    // All slides start at (1, 1). The trace grows when the differences in x and y do not add up to
    // zero: (2, 0) gives 1 - 1 = 0 and is refused, (2, 2) gives 1 + 1 = 2 and is taken, (0, 0)
    // gives -2 and is taken. So one diagonal can be traced and the other can't, and staying on the
    // same cell adds nothing.
    const Case cases[] = {{{2, 0}, false}, {{0, 2}, false}, {{2, 2}, true},
                          {{1, 2}, true},  {{0, 0}, true},  {{1, 1}, false}};
    startAndPlay(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
        app->touchDown(at({1, 1}));
        // Each touch event is followed by one step, so the layer has handled it before the next
        // one is sent. The slide is thus judged against a trace that already holds the first cell.
        app->stepOnce();
        app->touchMove(at(c.to));
        app->stepOnce();
        const std::size_t n = c.extends ? 2 : 1;
        ASSERT_EQ(layer()->getTouchPoints().size(), n);
        EXPECT_EQ(layer()->getTouchPoints().back(), c.extends ? c.to : moth::Vec2(1, 1));
        // The letters of the trace row are tagged kTraceTag, kTraceTag + 1 and so on. Finding the
        // n-th and missing the one after it pins the row to the length of the trace.
        EXPECT_NE(layer()->getChildByTag(FindGameLayer::kTraceTag + int(n) - 1), nullptr);
        EXPECT_EQ(layer()->getChildByTag(FindGameLayer::kTraceTag + int(n)), nullptr);
        EXPECT_NE(layer()->tileAt(int(c.to.x), int(c.to.y))->displayName().find("touch"),
                  c.extends ? std::string::npos : 0u);
        app->touchUp(at(c.to));
        app->stepOnce();
        // The cases share one board, so the trace and its row must be gone before the next touch
        // down, or the next case would start with cells left over from this one.
        app->advance(0.6);
        EXPECT_TRUE(layer()->getTouchPoints().empty());
        EXPECT_EQ(layer()->getChildByTag(FindGameLayer::kTraceTag), nullptr);
    }
}

TEST_F(FindGameTest, TraceOffTheBoardIsNotClaimedAndMovesOffItAreIgnored) {
    startAndPlay(0);
    app->touchDown({160, 400}); // the blackboard
    app->stepOnce();
    EXPECT_TRUE(layer()->getTouchPoints().empty());
    app->touchUp({160, 400});
    app->stepOnce();
    // The second gesture starts on a cell. Moving off the board leaves the trace as it was, at one
    // cell, and lifting the finger out there still ends the trace and has it judged.
    app->touchDown(at({0, 0}));
    app->stepOnce();
    app->touchMove({160, 400});
    app->stepOnce();
    EXPECT_EQ(layer()->getTouchPoints().size(), 1u);
    app->touchUp({160, 400});
    app->stepOnce();
    // One miss for two gestures: the touch that began on the blackboard was not claimed, so its
    // release is not judged and does not count.
    EXPECT_EQ(settings()->getMissCount(), 1);
}

TEST_F(FindGameTest, OneTileTapCountsAMissAndUnlocks) {
    startAndPlay(0);
    // Sound reads false in a store where it was never set, so it is switched on before effects are
    // counted. The log is cleared afterwards to leave out whatever was played while the game
    // started.
    settings()->setSound(true);
    app->audio.clear();
    app->tap(at({2, 3}));
    EXPECT_EQ(settings()->getMissCount(), 1);
    EXPECT_TRUE(spriteShown(layer(), "NG"));
    EXPECT_FALSE(layer()->isTouchLocked());
    // The tile is back to its plain frame at once, and the board takes touches again, although the
    // "NG" sign stays up a little longer. It is gone 0.6 s later.
    EXPECT_EQ(layer()->tileAt(2, 3)->displayName(), wordFrame(settings()->letterBoard[2][3]));
    EXPECT_EQ(effectCount("findse_move.mp3"), 1);
    EXPECT_EQ(effectCount("findse_ng.mp3"), 1);
    app->advance(0.6);
    EXPECT_FALSE(spriteShown(layer(), "NG"));
    EXPECT_EQ(settings()->getMyLevel(), 1);
}

TEST_F(FindGameTest, RevisitedCellIsTracedTwice) {
    startAndPlay(0);
    app->touchDown(at({0, 0}));
    app->stepOnce();
    for (moth::Vec2 c : {moth::Vec2(0, 1), moth::Vec2(0, 0)}) {
        app->touchMove(at(c));
        app->stepOnce();
    }
    // Both slides pass the move rule, with sums of +1 and -1, and a cell that is already in the
    // trace is not refused. The list keeps the cells in the order they were entered, the repeated
    // one included.
    EXPECT_EQ(layer()->getTouchPoints(), (std::vector<moth::Vec2>{{0, 0}, {0, 1}, {0, 0}}));
    app->touchUp(at({0, 0}));
    app->stepOnce();
    // Answers never use a cell twice, so this can only miss.
    EXPECT_EQ(settings()->getMissCount(), 1);
}

TEST_F(FindGameTest, RightAnswerBlinksAndBringsTheNextBoard) {
    startAndPlay(0);
    settings()->setSound(true);
    app->audio.clear();
    const std::vector<moth::Vec2> path = answerPath();
    trace(path);
    EXPECT_TRUE(layer()->isTouchLocked());
    EXPECT_EQ(effectCount("findse_blink.mp3"), 1);
    EXPECT_EQ(layer()->tileAt(int(path[0].x), int(path[0].y))->zOrder(), 0);
    app->advance(0.5); // the blink is over: particles, "OK", the next question
    EXPECT_EQ(effectCount("findse_ok.mp3"), 1);
    EXPECT_TRUE(spriteShown(layer(), "OK"));
    EXPECT_EQ(settings()->getMyLevel(), 2);
    // In this mode the label shows how many answers are still to be given: ten at the start, nine
    // after the first one.
    EXPECT_EQ(hud()->getQuestionLabel()->getString(), "9");
    // The lock lasts longer than the blink. It holds while the new tiles come in and is lifted
    // within the next 0.4 s, so a touch can't start a trace on a half-laid board.
    EXPECT_TRUE(layer()->isTouchLocked());
    app->advance(0.4);
    EXPECT_FALSE(layer()->isTouchLocked());
    // One tile per cell again, all in place, and the question row of the new answer.
    int tiles = 0;
    // The count picks out the board tiles by class name and tag. Tiles of the solved board that
    // had not been removed would push it above the 16 cells of the 4 x 4 grid.
    for (moth::Node* n : layer()->children())
        if (n->className() == "CustomSprite" && n->tag() >= 0 && n->tag() < 44) ++tiles;
    EXPECT_EQ(tiles, 16);
    EXPECT_EQ(layer()->tileAt(3, 3)->position(), at({3, 3}));
    EXPECT_NE(layer()->getChildByTag(FindGameLayer::kQuestionTag), nullptr);
    EXPECT_EQ(settings()->getMissCount(), 0);
}

TEST_F(FindGameTest, AnswerSpelledAlongAnotherPathIsAccepted) {
    startAndPlay(0);
    FindGameSettings* s = settings();
    // Spell the answer along the first column and on, column by column, instead.
    std::vector<moth::Vec2> other;
    // Letter i goes to column i / 4 and row i % 4, so letters 0 to 3 fill the first column from
    // row 0 up and letter 5 lands on (1, 1).
    for (int i = 0; i < s->questionLength; ++i) other.emplace_back(float(i / 4), float(i % 4));
    // Lay the answer there on the model; the tiles need not show it for the test.
    for (int i = 0; i < s->questionLength; ++i)
        s->letterBoard[int(other[i].x)][int(other[i].y)] = s->questionVector[i];
    // The new path has to differ from the one the model laid, or the test would show nothing.
    // Reaching level 2 afterwards means that a trace is judged by the letters it spells and not by
    // the cells it runs through.
    ASSERT_NE(other, answerPath());
    trace(other);
    app->advance(0.5);
    EXPECT_EQ(s->getMyLevel(), 2);
}

TEST_F(FindGameTest, HintsSolveTheQuestionAndCostTime) {
    startAndPlay(0);
    FindGameSettings* s = settings();
    const int length = s->hintVectorLength;
    const std::vector<moth::Vec2> path = answerPath();
    // Every hint but the last reveals the next cell of the answer: hint k highlights path[k] and
    // adds its letter to the trace row at the same index. The player can go on tracing in between,
    // so the lock must stay off.
    for (int k = 0; k < length - 1; ++k) {
        pressHint();
        EXPECT_EQ(s->getHintCount(), k + 1);
        EXPECT_NE(layer()->tileAt(int(path[k].x), int(path[k].y))->displayName().find("touch"),
                  std::string::npos);
        EXPECT_NE(layer()->getChildByTag(FindGameLayer::kTraceTag + k), nullptr);
        EXPECT_FALSE(layer()->isTouchLocked());
    }
    EXPECT_TRUE(hud()->getHintPenaltyLabel()->isVisible());
    EXPECT_EQ(hud()->getHintPenaltyLabel()->getString(), "+5s");
    // A wrong trace keeps the revealed cells highlighted.
    app->tap(at(path[length - 1]));
    EXPECT_NE(layer()->tileAt(int(path[0].x), int(path[0].y))->displayName().find("touch"),
              std::string::npos);
    const int timerBefore = s->getTimer();
    pressHint(); // the last one reveals the whole answer and checks it
    EXPECT_EQ(s->getTimer(), timerBefore + 5);
    // The expected text is put together without padding, so it holds only while the sum has two
    // digits. With 10 s on the clock before the last hint, the label must read "00:15" straight
    // away, without any time passing.
    EXPECT_EQ(hud()->getTimerLabel()->getString(), "00:" + std::to_string(timerBefore + 5));
    EXPECT_EQ(layer()->getChildByTag(FindGameLayer::kTraceTag), nullptr);
    EXPECT_TRUE(layer()->isTouchLocked());
    // Pressed again during the blink: nothing.
    pressHint();
    EXPECT_EQ(s->getHintCount(), length);
    EXPECT_EQ(s->getTimer(), timerBefore + 5);
    app->advance(0.5);
    EXPECT_EQ(s->getMyLevel(), 2);
    // The hint count belongs to one question and starts again at zero with the next. The miss
    // count belongs to the whole game, so the wrong tap made above is still in it.
    EXPECT_EQ(s->getHintCount(), 0);
    EXPECT_EQ(s->getMissCount(), 1);
}

TEST_F(FindGameTest, TheTraceRowShowsExactlyTheTraceAfterHints) {
    // The file has to be written before the game starts and reads it. A letter takes three digits,
    // so both puzzles have three letters, and whichever is asked, two hints leave path[2]
    // unrevealed.
    writePuzzles("LevelListFour.plist", {"002003004", "005006007"});
    startAndPlay(0);
    const std::vector<moth::Vec2> path = answerPath();
    ASSERT_GE(path.size(), 3u);
    pressHint();
    pressHint();
    // Counts upwards from kTraceTag to the first missing tag. Letters left behind from a longer
    // row would directly follow the current ones and so make the count too high.
    auto rowLength = [this] {
        int n = 0;
        while (layer()->getChildByTag(FindGameLayer::kTraceTag + n) != nullptr) ++n;
        return n;
    };
    EXPECT_EQ(rowLength(), 2) << "the hints' letters";
    // A one-cell trace: the row shows that one letter, and nothing once the finger lifts.
    app->touchDown(at(path[2]));
    app->stepOnce();
    EXPECT_EQ(rowLength(), 1);
    app->touchUp(at(path[2]));
    app->stepOnce();
    EXPECT_EQ(rowLength(), 0);
}

TEST_F(FindGameTest, TheRegistryForgetsTheHUDWithItsScene) {
    startAndPlay(0);
    ASSERT_NE(hud(), nullptr);
    app->director().replaceScene(std::make_unique<moth::Scene>());
    // The new scene takes over while frames run, so two of them are stepped before the old scene
    // counts as gone. After that the lookups must give null and not pointers to nodes that were
    // destroyed with it.
    app->advance(2 * kFrame);
    EXPECT_EQ(layer(), nullptr);
    EXPECT_EQ(hud(), nullptr);
}

TEST_F(FindGameTest, ModeZeroEndsAfterTheTenthAnswer) {
    startAndPlay(0);
    FindGameSettings* s = settings();
    solve();
    EXPECT_EQ(hud()->getQuestionLabel()->getString(), "9");
    for (int i = 2; i <= 9; ++i) solve();
    EXPECT_FALSE(s->getGameOver());
    EXPECT_EQ(hud()->getQuestionLabel()->getString(), "1");
    // The tenth answer is traced by hand instead of through solve(), so that the test stops right
    // where the blink ends and can read the state at the moment the game finishes.
    trace(answerPath());
    app->advance(0.5);
    EXPECT_TRUE(s->getGameOver());
    EXPECT_EQ(s->getMyLevel(), 10);
    EXPECT_EQ(hud()->getQuestionLabel()->getString(), "0");
    EXPECT_TRUE(spriteShown(layer(), "good"));
    const int timer = s->getTimer();
    app->advance(2.0);
    EXPECT_EQ(s->getTimer(), timer); // the clock stopped with the last answer
    // The result board opens between 2.0 and 3.2 s after the end. Until then "good" has the screen
    // to itself.
    EXPECT_EQ(hud()->getResultBoard(), nullptr);
    app->advance(1.2);
    EXPECT_FALSE(spriteShown(layer(), "good"));
    ASSERT_NE(hud()->getResultBoard(), nullptr);
    // Touches and hints are over.
    app->tap(at({0, 0}));
    pressHint();
    EXPECT_EQ(s->getMissCount(), 0);
    EXPECT_EQ(s->getHintCount(), 0);
}

TEST_F(FindGameTest, AnswerCountClockRunsDownToTimeUp) {
    startAndPlay(1);
    FindGameSettings* s = settings();
    EXPECT_EQ(hud()->getTimerLabel()->getString(), "02:00");
    app->advance(1.0);
    EXPECT_EQ(hud()->getTimerLabel()->getString(), "01:59");
    solve();
    EXPECT_EQ(s->getNumAnswers(), 1);
    EXPECT_EQ(hud()->getQuestionLabel()->getString(), "1");
    // This mode leaves the timer property at zero. The time still to play is kept by the layer and
    // read through getRemainTime, while the question label counts answers given instead of answers
    // left.
    EXPECT_EQ(s->getTimer(), 0);
    app->advance(layer()->getRemainTime() - 0.5);
    EXPECT_FALSE(s->getGameOver());
    app->advance(0.6);
    EXPECT_TRUE(s->getGameOver());
    EXPECT_EQ(hud()->getTimerLabel()->getString(), "00:00");
    EXPECT_TRUE(spriteShown(layer(), "timeUp"));
    app->advance(1.6);
    EXPECT_FALSE(spriteShown(layer(), "timeUp"));
    EXPECT_TRUE(hud()->isResultShown());
}

TEST_F(FindGameTest, AnswerCountHintWithFiveSecondsOrLessEndsTheGame) {
    struct Case {
        double played;
        bool ends;
    };
    // The clock starts at 120 s and a hint takes 5. After 114 s there are 6 left, so the game goes
    // on with 1. After 115 s the hint brings it exactly to zero, which already ends the game.
    // After 117 s it would go to -2, and the clock shows "00:00".
    for (const Case c : {Case{114.0, false}, Case{115.0, true}, Case{117.0, true}}) {
        SCOPED_TRACE(c.played);
        TearDown();
        SetUp();
        startAndPlay(1);
        app->advance(c.played);
        pressHint();
        EXPECT_EQ(settings()->getGameOver(), c.ends);
        app->tap(at({0, 0})); // a miss while playing, refused once the game is over
        EXPECT_EQ(settings()->getMissCount(), c.ends ? 0 : 1);
        if (c.ends) {
            EXPECT_EQ(hud()->getTimerLabel()->getString(), "00:00");
            EXPECT_TRUE(spriteShown(layer(), "timeUp"));
        } else {
            EXPECT_EQ(hud()->getTimerLabel()->getString(), "00:01");
        }
        // The penalty is shown with a minus here because the clock runs down. In the mode whose
        // clock counts up, the same label reads "+5s".
        EXPECT_EQ(hud()->getHintPenaltyLabel()->getString(), "-5s");
    }
}

TEST_F(FindGameTest, ClockRunningOutDuringTheBlinkEndsTheGameOnce) {
    startAndPlay(1);
    FindGameSettings* s = settings();
    const std::vector<moth::Vec2> path = answerPath();
    for (std::size_t k = 0; k + 1 < path.size(); ++k) pressHint();
    // The remaining time is read after the hints, so what they cost is already taken off. With 4 s
    // left, the 5 s of the last hint use up the clock in the same press that reveals the answer
    // and starts the blink.
    app->advance(layer()->getRemainTime() - 4.0); // 4 s left
    pressHint();                                  // the answer is out, and so is the time
    EXPECT_TRUE(s->getGameOver());
    // The answer stops blinking and stays on the board under "timeUp".
    app->advance(1.0);
    EXPECT_TRUE(spriteShown(layer(), "timeUp"));
    // A blink switches tiles on and off, so ending it halfway could leave some of them hidden.
    // Each cell of the answer must still have its tile, and that tile must be visible.
    for (moth::Vec2 cell : path) {
        CustomSprite* tile = layer()->tileAt(int(cell.x), int(cell.y));
        ASSERT_NE(tile, nullptr) << cell.x << "," << cell.y;
        EXPECT_TRUE(tile->isVisible());
    }
    app->advance(2.0);
    EXPECT_TRUE(hud()->isResultShown());
    EXPECT_EQ(s->getMyLevel(), 1); // no next board after the end
    EXPECT_EQ(s->getNumAnswers(), 0);
}

TEST_F(FindGameTest, TimedGameAsksEveryPuzzleThenTheyComeRoundAgainUntilTheClockEnds) {
    // Three puzzles told apart by their lengths (2, 3 and 4 letters).
    writePuzzles("LevelListFour.plist", {"000001", "002003004", "005006007008"});
    startAndPlay(1);
    std::vector<int> asked;
    for (int k = 0; k < 9; ++k) {
        ASSERT_FALSE(settings()->getGameOver()) << "after " << k << " answers";
        // The length is read before solve(), which moves on to the next question. It can stand for
        // the puzzle because no two of the three have the same length.
        asked.push_back(settings()->questionLength);
        solve();
    }
    EXPECT_EQ(settings()->getNumAnswers(), 9);
    // Nine answers make three rounds of three: round 0 is asked[0] to asked[2], round 1 asked[3]
    // to asked[5]. Each round is sorted before the comparison because the order within it is left
    // open.
    for (int round = 0; round < 3; ++round) {
        std::vector<int> one(asked.begin() + 3 * round, asked.begin() + 3 * round + 3);
        std::sort(one.begin(), one.end());
        EXPECT_EQ(one, (std::vector<int>{2, 3, 4})) << "round " << round + 1;
    }
    // A new round does not open with the puzzle just answered.
    EXPECT_NE(asked[3], asked[2]);
    EXPECT_NE(asked[6], asked[5]);
    EXPECT_FALSE(hud()->isResultShown());
    app->advance(layer()->getRemainTime() + 1.0);
    EXPECT_TRUE(settings()->getGameOver());
    app->advance(3.0);
    EXPECT_TRUE(hud()->isResultShown());
}

TEST_F(FindGameTest, FileWithoutUsablePuzzlesEndsAtOnce) {
    struct Case {
        int mode;
        const char* file;
    };
    for (const Case c : {Case{0, "LevelListFour.plist"}, Case{4, "CategorySocial.plist"}}) {
        SCOPED_TRACE(c.mode);
        TearDown();
        SetUp();
        // Neither entry is a run of three-digit codes, so the file is there but gives no question
        // to ask.
        writePuzzles(c.file, {"0", "abc"});
        const double coins = settings()->getCoin();
        start(c.mode);
        EXPECT_TRUE(settings()->getGameOver());
        // The category mode normally opens with the teacher walking in. Without a question the
        // game is over before that, so the intro must not have been started.
        EXPECT_EQ(layer()->getChildByTag(FindGameLayer::kTeacherTag), nullptr);
        app->advance(3.5);
        EXPECT_NE(hud()->getResultBoard(), nullptr);
        EXPECT_EQ(layer()->tileAt(0, 0), nullptr);
        // Nothing was played: no record and no reward.
        EXPECT_EQ(settings()->getBestTime(), 0);
        EXPECT_EQ(settings()->getCoin(), coins);
        EXPECT_EQ(labelsShowing(Texts::get(Txt::New)), 0);
    }
}

TEST_F(FindGameTest, CategoryIntroThenQuestionRowOfEachCategory) {
    struct Case {
        int category, categoryNumber;
        bool kanji, math;
    };
    const Case cases[] = {{0, 0, false, true}, {1, 0, false, false}, {2, 5, true, false},
                          {2, 0, true, false}, {3, 0, false, false}, {4, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        TearDown();
        SetUp();
        start(4, c.category, c.categoryNumber);
        // The whole opening takes 5.5 s in four steps: the announcement is up at 1.1 s, the
        // countdown shows "3" at 2.1 s, the teacher is gone by 3.2 s and touches are accepted at
        // 5.5 s.
        app->advance(1.1); // the teacher has walked in and the category is announced
        moth::Node* teacher = layer()->getChildByTag(FindGameLayer::kTeacherTag);
        ASSERT_NE(teacher, nullptr);
        EXPECT_FLOAT_EQ(teacher->positionX(), 320 - 0.4f * teacher->contentSize().width);
        char cate[16];
        std::snprintf(cate, sizeof cate, "cate%02d", c.category);
        EXPECT_EQ(frameOf(hud()->getChildByTag(FindGameHUD::kCategoryTag)), cate);
        EXPECT_EQ(frameOf(hud()->getChildByTag(FindGameHUD::kBubbleTag)), "fukidashi");
        app->advance(1.0);
        EXPECT_EQ(hud()->getChildByTag(FindGameHUD::kCategoryTag), nullptr);
        EXPECT_EQ(hud()->getCountDownLabel()->getString(), "3");
        app->advance(1.1);
        EXPECT_EQ(layer()->getChildByTag(FindGameLayer::kTeacherTag), nullptr);
        app->advance(2.3);
        ASSERT_FALSE(layer()->isTouchLocked());

        const FindGameSettings* s = settings();
        std::string first = frameOf(layer()->getChildByTag(FindGameLayer::kQuestionTag));
        if (c.kanji) {
            // A kanji question is a single sprite whose name joins all the codes of the answer: 12
            // and 7 give "k012007". That is why there must be no child at the next tag, where the
            // other categories have their second letter.
            std::string kanji = "k";
            for (int i = 0; i < s->questionLength; ++i) {
                char code[8];
                std::snprintf(code, sizeof code, "%03d", s->questionVector[i]);
                kanji += code;
            }
            EXPECT_EQ(first, kanji);
            EXPECT_EQ(layer()->getChildByTag(FindGameLayer::kQuestionTag + 1), nullptr);
        } else {
            EXPECT_EQ(first.substr(0, 1), "h");
        }
        // Filler of the board: math codes on math boards, the alphabet elsewhere.
        std::set<moth::Vec2, bool (*)(moth::Vec2, moth::Vec2)> onPath(
            [](moth::Vec2 a, moth::Vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        for (moth::Vec2 p : answerPath()) onPath.insert(p);
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 6; ++y) {
                // Cells of the answer are left out because its letters need not come from the
                // filler range. Only the remaining cells say which set of codes the board was
                // filled from.
                if (onPath.count({float(x), float(y)})) continue;
                const int code = s->letterBoard[x][y];
                if (c.math)
                    EXPECT_TRUE(code >= 81 && code <= 90) << code;
                else
                    EXPECT_TRUE(code >= 0 && code <= 41) << code;
            }
        solve();
        EXPECT_EQ(settings()->getNumAnswers(), 1);
    }
}

TEST_F(FindGameTest, TitleFourByFourChoiceOpensModeZeroThroughAFade) {
    app->director().runWithScene(TitleLayer::scene());
    app->advance(0.1);
    ASSERT_TRUE(app->tapFrame("btnMinigame_OFF"));
    app->advance(0.1);
    ASSERT_TRUE(app->tapFrame("findbtnFour_OFF"));
    app->advance(0.5);
    EXPECT_TRUE(app->director().isInTransition());
    app->advance(0.6);
    ASSERT_NE(layer(), nullptr);
    EXPECT_EQ(TitleLayer::sharedScene(), nullptr);
    EXPECT_EQ(settings()->getMode(), 0);
    EXPECT_EQ(settings()->getMaxGridNumX(), 4);
    // Building the play layer hides the banners first, then asks for the top one.
    const std::vector<std::string> sent = app->commands.texts();
    // Guards the step back of two from the end of the list. Only the last two commands are
    // compared, so what the title screen sent before them does not matter.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(sent.end() - 2, sent.end()),
              (std::vector<std::string>{"stopAds", "showBannerTop"}));
    app->advance(kPlay);
    EXPECT_FALSE(layer()->isTouchLocked());
    EXPECT_NE(layer()->tileAt(3, 3), nullptr);
}
