// Falls and chains on fixture boards: the wobble and the fall time, re-targeting a block
// that is still falling, a flag-0 removal that waits for the batch, and landing chains.
#include <algorithm>
#include <cmath>

#include "PlayScenario.h"

using moth::Vec2;

class PlayFalls : public PlayScenario {
protected:
    // The board is laid while the player is still on the way in, so the entry ends on the fixture
    // rows. The drop time then replaces the one from the level list.
    GameLayer* run(const std::vector<std::string>& rows, double dropTime) {
        GameLayer* layer = startArcade(3);
        layBoard(layer, rows);
        app->advance(kEntry);
        layer->setDropTime(dropTime);
        return layer;
    }
    // Digs cells of column 0 out from under the stack (the last removal checks the falls),
    // and steps to the frame in which the falls start.
    void removeColumn0(GameLayer* layer, std::vector<int> rows) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Flag 0 marks a removal with more to come, -1 the last one: {50, 49, 48} passes 0, 0,
            // -1.
            layer->removeSprite(Vec2(0, float(rows[i])), i + 1 == rows.size() ? -1 : 0, 0);
            gs()->board[0][rows[i]] = -1;
        }
        app->advance(2 * kFrame);
    }
};

TEST_F(PlayFalls, BlocksWobbleThenFallForDropTimeTimesCellsPlusOne) {
    struct Case {
        double dropTime;
        std::vector<int> holes;
        double fall; // after the 0.4 s wobble
    };
    for (const Case& c : {Case{0.2, {50}, 0.4}, Case{0.3, {50, 49, 48, 47}, 1.5}}) {
        SCOPED_TRACE(c.fall);
        GameLayer* layer = run({}, c.dropTime);
        GRSprite* block = layer->getGRSprite(0, 51);
        ASSERT_NE(block, nullptr);
        Vec2 start = block->position();
        int cells = int(c.holes.size());
        removeColumn0(layer, c.holes);

        EXPECT_EQ(block->getStatus(), GRSprite::kMoving);
        EXPECT_EQ(block->tag(), cellTag(0, 51 - cells));
        EXPECT_EQ(block->getDistance(), cells);
        EXPECT_EQ(block->getDropTargetPoint(), start - Vec2(0, 40.f * cells));
        EXPECT_EQ(gs()->board[0][51 - cells], pattern(0, 51));
        app->advance(0.15);
        EXPECT_FLOAT_EQ(block->positionY(), start.y);
        EXPECT_NE(block->positionX(), start.x) << "wobbling";
        app->advance(0.25 + c.fall / 2);
        EXPECT_NEAR(block->positionY(), start.y - 20.f * cells,
                    40.f * cells / c.fall * 2 / 60 + 0.5);
        app->advance(c.fall / 2 - 0.05);
        EXPECT_EQ(block->getStatus(), GRSprite::kMoving);
        app->advance(0.05 + 2 * kFrame);
        EXPECT_EQ(block->getStatus(), GRSprite::kResting);
        EXPECT_EQ(block->position(), start - Vec2(0, 40.f * cells));
        EXPECT_EQ(block->getDistance(), 0);
        // The whole stack closed up over the holes.
        for (int r = 51; r <= 54; ++r) EXPECT_NE(layer->getGRSprite(0, r - cells), nullptr);
        EXPECT_EQ(gs()->getScore(), 30 * cells);
    }
}

TEST_F(PlayFalls, ABlockStillFallingIsRetargetedOneCellLower) {
    GameLayer* layer = run({}, 0.2);
    GRSprite* block = layer->getGRSprite(0, 51);
    Vec2 start = block->position();
    removeColumn0(layer, {50, 49, 48});
    app->advance(0.4 + 0.8 / 3); // one cell into its three-cell fall
    ASSERT_EQ(block->getStatus(), GRSprite::kMoving);
    EXPECT_LT(block->positionY(), start.y);

    removeColumn0(layer, {47});
    float y = block->positionY();
    EXPECT_EQ(block->getDistance(), 4);
    EXPECT_EQ(block->tag(), cellTag(0, 47));
    EXPECT_EQ(block->getDropTargetPoint(), start - Vec2(0, 160));
    app->advance(0.1 - kFrame);
    EXPECT_NEAR(block->positionY(), y, 1.0) << "waits 0.1 s";
    app->advance(1.0 - 0.05); // the new fall lasts dropTime x 5
    EXPECT_EQ(block->getStatus(), GRSprite::kMoving);
    app->advance(0.05 + 2 * kFrame);
    EXPECT_EQ(block->getStatus(), GRSprite::kResting);
    EXPECT_EQ(block->position(), start - Vec2(0, 160));
}

// The model tells the views and the bots where a falling block is shown: frame by frame it
// must agree with the sprite, through the wobble, the fall, and a fall sent further.
TEST_F(PlayFalls, TheModelShowsEachFallWhereTheBlockIsOnScreen) {
    GameLayer* layer = run({}, 0.2);
    GRSprite* block = layer->getGRSprite(0, 51);
    const float startY = block->positionY();
    double worst = 0;
    auto follow = [&](double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            app->advance(kFrame);
            const int row = tagRow(block->tag());
            const double onScreen = 51 - (startY - block->positionY()) / 40.0;
            const double shown = gs()->run().shownRow(0, row, app->director().runningTime());
            worst = std::max(worst, std::abs(shown - onScreen));
        }
    };
    removeColumn0(layer, {50, 49, 48});
    EXPECT_DOUBLE_EQ(gs()->run().shownRow(0, 48, app->director().runningTime()), 51)
        << "still wobbling where it stood";
    follow(0.4 + 0.8 / 3);
    removeColumn0(layer, {47});
    follow(1.2);
    ASSERT_EQ(block->getStatus(), GRSprite::kResting);
    EXPECT_DOUBLE_EQ(gs()->run().shownRow(0, 47, app->director().runningTime()), 47);
    // A frame of the fastest fall here is a twelfth of a row.
    EXPECT_LT(worst, 0.1);
}

TEST_F(PlayFalls, RemovalWithFlagZeroWaitsForTheLastOfItsBatch) {
    GameLayer* layer = run({}, 0.2);
    GRSprite* block = layer->getGRSprite(0, 51);
    layer->removeSprite(Vec2(0, 50), 0, 0);
    gs()->board[0][50] = Cell::kNone;
    app->advance(0.5);
    EXPECT_EQ(layer->getGRSprite(0, 50), nullptr);
    EXPECT_EQ(block->getStatus(), GRSprite::kResting);
    EXPECT_EQ(block->tag(), cellTag(0, 51));
    removeColumn0(layer, {49});
    EXPECT_EQ(block->getDistance(), 2);
}

// X lands in row 51 between columns 2 and 4. In chain both hold colour 1, which makes a group of
// three; in pair column 4 holds 2, so X and column 2 are just two and stay.
TEST_F(PlayFalls, LandingBesideTwoOfItsColourChainsButBesideOneDoesNot) {
    // Block X (colour 1) at (3, 52) over a hole; the hard block above it never groups.
    const std::vector<std::string> chain = {"01230123", "23052301", "01210123", "231.1301"};
    const std::vector<std::string> pair = {"01230123", "23052301", "01210123", "231.2301"};
    for (bool three : {true, false}) {
        SCOPED_TRACE(three ? "three" : "two");
        GameLayer* layer = run(three ? chain : pair, 0.2);
        GRSprite* x = layer->getGRSprite(3, 52);
        ASSERT_EQ(x->getTmpColor(), 1);
        // Nothing is dug here, so the test itself maps the board and then starts the falls over
        // the hole in the fixture.
        gs()->setMapBoard();
        layer->makeDropForSprite();
        app->advance(0.4 + 0.4 + 3 * kFrame);
        if (three) {
            EXPECT_EQ(countChildren(layer, "ParticleEmitter"), 3);
            for (int c : {2, 3, 4}) EXPECT_EQ(gs()->board[c][51] == 1, false) << c;
            app->advance(3.0);
            EXPECT_EQ(gs()->getScore(), 90);
            EXPECT_EQ(GameLayer::sharedHUD()->scoreLabel()->getString(), "90");
        } else {
            app->advance(3.0);
            EXPECT_EQ(countChildren(layer, "ParticleEmitter"), 0);
            EXPECT_EQ(layer->getGRSprite(3, 51), x);
            EXPECT_EQ(x->getStatus(), GRSprite::kResting);
            EXPECT_EQ(gs()->getScore(), 0);
        }
        // Keeps the 90 points of the first round out of the second, which expects a score of 0.
        GameSettings::end();
    }
}
