// Word-find from the keyboard: the arrows walk a cursor over the grid, Confirm starts a trace
// there, the arrows extend it (two at once step diagonally), Confirm ends it, and the answer
// counts as a finger's would.
#include <cstdlib>

#include "FindGameFixture.h"

namespace {

using A = moth::InputAction;

} // namespace

class FindGameKeysTest : public FindGameTest {
protected:
    void press(A a) {
        EXPECT_TRUE(app->director().dispatchAction(a));
        app->stepOnce();
    }
    // Walks the cursor (no trace) to a cell.
    void cursorTo(moth::Vec2 cell) {
        while (layer()->cursorCell().x < cell.x) press(A::Right);
        while (layer()->cursorCell().x > cell.x) press(A::Left);
        while (layer()->cursorCell().y < cell.y) press(A::Up);
        while (layer()->cursorCell().y > cell.y) press(A::Down);
    }
    // Traces the cells with the keys alone.
    void traceByKeys(const std::vector<moth::Vec2>& cells) {
        cursorTo(cells.front());
        press(A::Confirm);
        ASSERT_TRUE(layer()->isTracingByKeys());
        for (std::size_t i = 1; i < cells.size(); ++i) {
            const int dx = int(cells[i].x - cells[i - 1].x), dy = int(cells[i].y - cells[i - 1].y);
            ASSERT_LE(std::abs(dx) + std::abs(dy), 2);
            // A diagonal: both arrows in the same moment.
            if (dx != 0) {
                EXPECT_TRUE(app->director().dispatchAction(dx > 0 ? A::Right : A::Left));
            }
            if (dy != 0) {
                EXPECT_TRUE(app->director().dispatchAction(dy > 0 ? A::Up : A::Down));
            }
            app->stepOnce();
            ASSERT_EQ(layer()->cursorCell(), cells[i]) << "step " << i;
            // One arrow after another a quarter second apart, as a hand presses them: a turn
            // of the path pressed within the diagonal's moment would be taken for a diagonal.
            app->advance(0.25);
        }
        press(A::Confirm);
        EXPECT_FALSE(layer()->isTracingByKeys());
    }
};

TEST_F(FindGameKeysTest, AnswersPlayedFromTheKeyboardCountAsAFingersDo) {
    startAndPlay(0);
    FindGameSettings* s = settings();
    for (int answer = 1; answer <= 5; ++answer) {
        SCOPED_TRACE(answer);
        traceByKeys(answerPath());
        app->advance(1.0);
        EXPECT_EQ(hud()->getQuestionLabel()->getString(), std::to_string(10 - answer));
        EXPECT_EQ(s->getMissCount(), 0);
    }
    // The cursor is drawn over the grid.
    EXPECT_NE(layer()->getChildByTag(FindGameLayer::kCursorTag), nullptr);
}

TEST_F(FindGameKeysTest, AOneTileTraceIsAMissAndTheCursorStaysOnTheGrid) {
    startAndPlay(0);
    FindGameSettings* s = settings();
    // Against the corner: the cursor goes no further.
    for (int i = 0; i < 3; ++i) press(A::Left);
    for (int i = 0; i < 3; ++i) press(A::Down);
    EXPECT_EQ(layer()->cursorCell(), moth::Vec2(0, 0));
    press(A::Confirm);
    press(A::Confirm);
    app->advance(1.0);
    EXPECT_EQ(s->getMissCount(), 1);
    // Pause and Back are the HUD's buttons', not the grid's.
    EXPECT_FALSE(app->director().dispatchAction(A::Pause));
    EXPECT_FALSE(app->director().dispatchAction(A::Back));
}

TEST_F(FindGameKeysTest, TwoArrowsAtOnceStepDiagonallyOneAfterTheOtherStraight) {
    startAndPlay(0);
    auto traced = [&] {
        int n = 0;
        for (int i = 0; i < 16; ++i)
            n += layer()->getChildByTag(FindGameLayer::kTraceTag + i) != nullptr;
        return n;
    };
    cursorTo({0, 0});
    press(A::Confirm);
    press(A::Right); // (1, 0)
    EXPECT_EQ(traced(), 2);
    // Right and Up in the same moment: one step to (2, 1), not two.
    EXPECT_TRUE(app->director().dispatchAction(A::Right));
    EXPECT_TRUE(app->director().dispatchAction(A::Up));
    app->stepOnce();
    EXPECT_EQ(layer()->cursorCell(), moth::Vec2(2, 1));
    EXPECT_EQ(traced(), 3);
    // A second apart they are two straight steps.
    app->advance(1.0);
    press(A::Up);
    app->advance(1.0);
    press(A::Right);
    EXPECT_EQ(layer()->cursorCell(), moth::Vec2(3, 2));
    EXPECT_EQ(traced(), 5);
}
