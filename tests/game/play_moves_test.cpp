// The player's moves on small fixture boards: digging (lone blocks, groups, hard and break
// blocks), walking and the falling-block band, the player's fall, the crush test and the
// pick-up of items.
#include "PlayScenario.h"

#include <algorithm>

using moth::Vec2;

namespace {

// Plays single moves on boards typed as digit rows, the first string being row 54, the top one.
// The player enters over column 4, so the character at index 4 is what lies beneath, and a '.'
// there makes the player fall first. A move changes the model at once, while sprites leave a frame
// later, which is why many tests check the board, step two frames, and then check the layer. Tests
// that loop over several boards end the scene and the settings themselves before the next one.
bool played(const moth::RecordingAudio& audio, const std::string& file) {
    std::vector<std::string> effects = audio.effects();
    return std::find(effects.begin(), effects.end(), file) != effects.end();
}

} // namespace

// Rows that a test doesn't give are filled with a pattern in which no two neighbours match, so
// groups arise only where the given rows make them.
class PlayMoves : public PlayScenario {
protected:
    // Starts an infinite run on the given top rows and waits until the entry is over.
    GameLayer* run(const std::vector<std::string>& rows) {
        // The board is laid before time moves on, so the entry already plays out on it. If column
        // 4 is open at the top, the player's fall begins within this wait or shortly after.
        GameLayer* layer = startArcade(3);
        layBoard(layer, rows);
        // The cues are part of what is tested, so the sound is switched on explicitly.
        gs()->setSound(true);
        app->advance(kEntry);
        // Drops the sounds of the entry, leaving the log to the move under test.
        app->audio.clear();
        return layer;
    }
    // Asks the shared scene each time, so it stays right after a later run() has replaced the
    // layer.
    PlayerSprite* player() { return GameLayer::sharedScene()->getPlayer(); }
};

// The block under the player is a 0 with 3 and 1 beside it and a 2 below from the pattern, so it
// has no partner. The neighbours on both sides and below must survive.
TEST_F(PlayMoves, DiggingALoneBlockRemovesItAloneAndScores30) {
    GameLayer* layer = run({"01230123"});
    layer->movePlayer(Direction::kDown);
    EXPECT_EQ(gs()->board[4][54], Cell::kNone);
    EXPECT_TRUE(played(app->audio, "se_break.mp3"));
    EXPECT_NE(player()->getActionByTag(PlayerSprite::kDownTag), nullptr);
    EXPECT_EQ(countChildren(layer, "ParticleEmitter"), 1);
    EXPECT_NE(layer->getGRSprite(4, 54), nullptr) << "the sprite goes in the next frame";
    app->advance(2 * kFrame);
    EXPECT_EQ(layer->getGRSprite(4, 54), nullptr);
    EXPECT_EQ(gs()->getScore(), 30);
    EXPECT_EQ(GameLayer::sharedHUD()->scoreLabel()->getString(), "30");
    for (int c : {3, 5}) EXPECT_NE(layer->getGRSprite(c, 54), nullptr);
    EXPECT_NE(layer->getGRSprite(4, 53), nullptr);
}

// The dug 0 at (4, 54) joins (3, 54) and (2, 54) on its left and (4, 53) below. The group ends
// there, at the 2 in column 1, the 3 in column 5 and the 1 in row 52. Four blocks at 30 each give
// 120.
TEST_F(PlayMoves, DiggingAGroupRemovesEveryBlockWithOneParticleEach) {
    GameLayer* layer = run({"12000312", "23130231", "01231231"});
    layer->movePlayer(Direction::kDown);
    EXPECT_EQ(countChildren(layer, "ParticleEmitter"), 4);
    for (auto [c, r] : {std::pair{2, 54}, {3, 54}, {4, 54}, {4, 53}})
        EXPECT_EQ(gs()->board[c][r], Cell::kNone);
    app->advance(2 * kFrame);
    for (auto [c, r] : {std::pair{2, 54}, {3, 54}, {4, 54}, {4, 53}}) {
        EXPECT_EQ(layer->getGRSprite(c, r), nullptr) << c << "," << r;
    }
    EXPECT_EQ(gs()->getScore(), 120);
    EXPECT_NE(layer->getGRSprite(5, 54), nullptr);
}

// Code 5 takes two digs. The first lowers the block's own HP from 2 to 1 and changes its picture,
// but leaves the cell and the player's life alone; the second clears the cell and takes the life
// from 100 to 80.
TEST_F(PlayMoves, HardBlockCracksFirstThenBreaksForTwentyLife) {
    GameLayer* layer = run({"01205123"});
    GRSprite* hard = layer->getGRSprite(4, 54);
    ASSERT_NE(hard, nullptr);
    ASSERT_EQ(hard->getHP(), 2);

    layer->movePlayer(Direction::kDown);
    EXPECT_EQ(hard->displayName(), "hground_break01");
    EXPECT_EQ(hard->getHP(), 1);
    EXPECT_EQ(gs()->board[4][54], 5);
    EXPECT_EQ(gs()->getHP(), 100);
    EXPECT_EQ(countChildren(layer, "ParticleEmitter"), 1); // the cracked-ground burst
    app->advance(2 * kFrame);
    // The cracked block must still be the same sprite, not a new one put in its place.
    EXPECT_EQ(layer->getGRSprite(4, 54), hard);

    layer->movePlayer(Direction::kDown);
    EXPECT_TRUE(played(app->audio, "se_break_wood.mp3"));
    EXPECT_EQ(gs()->board[4][54], Cell::kNone);
    EXPECT_EQ(gs()->getHP(), 80);
    PlayHUD* hud = GameLayer::sharedHUD();
    EXPECT_EQ(hud->lifeLabel()->getString(), "80");
    EXPECT_FLOAT_EQ(hud->lifeProgressTimer()->getPercentage(), 80);
    bool damagePopUp = false;
    // The pop-up is found by the frame it shows, so the loop goes through all the children and
    // skips those that aren't sprites.
    for (moth::Node* child : hud->children()) {
        auto* s = dynamic_cast<moth::Sprite*>(child);
        damagePopUp |= s && s->displayName() == "life_minus";
    }
    EXPECT_TRUE(damagePopUp);
    app->advance(2 * kFrame);
    EXPECT_EQ(layer->getGRSprite(4, 54), nullptr);
}

TEST_F(PlayMoves, BreakBlocksAreRefused) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        // 0 is left, 1 right and 2 down, as the names in the table show.
        int direction;
        int column, row; // the break block
    };
    // In the last two the player first falls one row, beside two break blocks.
    for (const Case& c :
         {Case{"down", {"01204012"}, 2, 4, 54}, Case{"left", {"0124.412"}, 0, 3, 54},
          Case{"right", {"0124.412"}, 1, 5, 54}}) {
        SCOPED_TRACE(c.name);
        GameLayer* layer = run(c.rows);
        // Gives the player time to finish the one-row fall of the side cases; the position noted
        // next must be one at rest, or the comparison after the move would fail by itself.
        app->advance(0.5);
        Vec2 before = player()->position();
        // Clears again because the extra half second may have added sounds, and the list of
        // effects is compared as a whole further down.
        app->audio.clear();
        GRSprite* steel = layer->getGRSprite(c.column, c.row);
        ASSERT_NE(steel, nullptr);
        Vec2 steelAt = steel->position();
        layer->movePlayer(c.direction);
        app->advance(2 * kFrame);
        EXPECT_EQ(player()->position(), before);
        EXPECT_EQ(layer->getGRSprite(c.column, c.row), steel);
        EXPECT_EQ(gs()->board[c.column][c.row], 4);
        // Refused, but not silently: a dull clank and a shudder that leaves the block in place.
        EXPECT_EQ(app->audio.effects(), std::vector<std::string>{"se_steel.mp3"});
        // Two frames in, the shudder is still under way, so the block must stand at an angle; half
        // a second after the second tap it has to be exactly straight again.
        EXPECT_NE(steel->rotation(), 0.f);
        layer->movePlayer(c.direction); // a second tap restarts the shudder, never adds to it
        app->advance(0.5);
        EXPECT_FLOAT_EQ(steel->rotation(), 0.f);
        EXPECT_EQ(steel->position(), steelAt);
        // An empty scene takes over for a frame before the settings end, so the next board doesn't
        // begin with a play scene still running or with this one's score and life.
        app->director().replaceScene(std::make_unique<moth::Scene>());
        app->advance(kFrame);
        GameSettings::end();
    }
}

// Columns are 40 wide with centres at 40 * column + 21. From column 4, four steps reach column 0
// at 21 and seven more reach column 7 at 301; each loop makes one step too many, which must change
// nothing.
TEST_F(PlayMoves, SideStepsStopAtTheBoardEdges) {
    GameLayer* layer = run({"01230123"});
    for (int i = 0; i < 5; ++i) layer->movePlayer(Direction::kLeft);
    EXPECT_FLOAT_EQ(player()->positionX(), 21);
    for (int i = 0; i < 8; ++i) layer->movePlayer(Direction::kRight);
    EXPECT_FLOAT_EQ(player()->positionX(), 301);
}

// Probes the limits of the band one unit either side: a centre 39 above the player blocks and 40
// doesn't, 60 below blocks and 61 doesn't. Codes 6 and 7 never block, even level with the player.
TEST_F(PlayMoves, FallingGroundBlockBesideThePlayerBlocksTheStepInItsBand) {
    GameLayer* layer = run({"01230123"});
    struct Case {
        float dy; // block centre above (+) or below (-) the player's
        int code;
        bool blocks;
    };
    const Case cases[] = {{39, 0, true},   {40, 0, false}, {0, 2, true}, {-60, 5, true},
                          {-61, 0, false}, {0, 7, false},  {0, 6, false}};
    Vec2 start = player()->position();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dy " << c.dy << " code " << c.code);
        for (int side : {3, 5}) {
            // The cell holds the code, but its row 30 lies far below the player. Only the position
            // given to the sprite is near, so the result depends on where the block is on screen,
            // not on its row.
            gs()->board[side][30] = c.code;
            GRSprite* block = layer->addBlock(side, 30, Vec2(40.f * side + 21, start.y + c.dy));
            // The band applies to blocks in motion, so the status is set by hand; nothing here
            // really falls, and no time passes.
            block->setStatus(GRSprite::kMoving);
            // The player stands in column 4, so each check is given the column next to it on that
            // side.
            bool blocked =
                side == 3 ? layer->checkMoveCollisionLeft(3) : layer->checkMoveCollisionRight(5);
            EXPECT_EQ(blocked, c.blocks) << "side " << side;
            if (side == 3) {
                layer->movePlayer(Direction::kLeft);
                EXPECT_FLOAT_EQ(player()->positionX(), c.blocks ? start.x : start.x - 40);
                // Undoes the step of a case that didn't block, since the next one again assumes
                // column 4.
                player()->setPosition(start);
            }
            // Sprite and cell both go, or this block would still stand beside the player in the
            // next case.
            layer->removeChild(block);
            gs()->board[side][30] = Cell::kNone;
        }
    }
}

// The item, code 7, lies at (3, 54) next to the gap in column 4. The player drops into the gap and
// then steps sideways from 181 to 141, so the item doesn't stop the walk.
TEST_F(PlayMoves, WalkingOntoAnItemCollectsIt) {
    GameLayer* layer = run({"0127.012"});
    app->advance(0.5); // down one row, beside the item
    // getStartY() is the row the player stands on: 54 at first, 53 after a fall of one.
    ASSERT_EQ(gs()->getStartY(), 53);
    layer->movePlayer(Direction::kLeft);
    EXPECT_FLOAT_EQ(player()->positionX(), 141);
    app->advance(2 * kFrame);
    EXPECT_EQ(layer->getGRSprite(3, 54), nullptr);
    EXPECT_EQ(gs()->board[3][54], Cell::kNone);
}

TEST_F(PlayMoves, AFallOfThreeRowsTakesSixTenthsAndAddsThreeDepth) {
    // Doesn't use run(), whose fixed wait could carry it past the first frame of the fall, the one
    // to be caught here.
    GameLayer* layer = startArcade(3);
    layBoard(layer, {"0101.010", "1010.101", "0101.010"});
    // Steps frame by frame until the depth changes. The time limit inside keeps a fall that never
    // starts from looping for ever.
    while (gs()->getDistance() == 0) { // until the first fall starts
        app->advance(kFrame);
        ASSERT_LT(app->director().totalTime(), 6.0);
    }
    EXPECT_EQ(player()->getStatus(), GRSprite::kMoving);
    // Depth and row jump to their final values as the fall starts, while the sprite is still at
    // 220 and has 3 * 40 = 120 to go, down to 100.
    EXPECT_FLOAT_EQ(player()->positionY(), 220);
    EXPECT_EQ(gs()->getDistance(), 3);
    EXPECT_EQ(gs()->getStartY(), 51);
    EXPECT_EQ(GameLayer::sharedHUD()->depthLabel()->getString(), "30"); // metres
    float x = player()->positionX();
    layer->movePlayer(Direction::kLeft); // a tap while falling does nothing
    EXPECT_FLOAT_EQ(player()->positionX(), x);
    // At 0.2 s a row the three rows take 0.6 s, so after 0.5 s the player must still be moving;
    // the last 0.1 s and two spare frames bring the landing.
    app->advance(0.5);
    EXPECT_GT(player()->positionY(), 100);
    EXPECT_EQ(player()->getStatus(), GRSprite::kMoving);
    app->advance(0.1 + 2 * kFrame);
    EXPECT_FLOAT_EQ(player()->positionY(), 100);
    EXPECT_EQ(player()->getStatus(), GRSprite::kResting);
}

// Lets the same fall happen twice, once with a coloured block and once with an item. The player
// has dropped two rows and is in row 53 at height 140, directly under the cell where the block
// appears.
TEST_F(PlayMoves, FallingGroundBlockCrushesThePlayerButAFallingItemIsCollected) {
    for (int code : {Cell::kFirstColour, Cell::kLife}) {
        SCOPED_TRACE(code);
        GameLayer* layer = run({"0101.010", "1010.101"});
        app->advance(1.0);
        ASSERT_EQ(gs()->getStartY(), 52);
        ASSERT_FLOAT_EQ(player()->positionY(), 140);
        layer->unschedule(PlayLayer::kLifeTimer); // so that any change of life would be the crush's
        int life = gs()->getHP();

        // A block appears above the player's cell and is let fall onto it.
        gs()->board[4][54] = code;
        // 181 is the centre of column 4 and 180 is one row above the player, so sprite and cell
        // agree before the fall begins.
        GRSprite* block = layer->addBlock(4, 54, Vec2(181, 180));
        // The model takes in the new cell first; makeDropForSprite() then starts the fall into the
        // gap below it.
        gs()->setMapBoard();
        layer->makeDropForSprite();
        // Covers the 0.4 s wobble, a one-cell fall of 0.2 * (1 + 1) = 0.4 s at a drop time of 0.2,
        // and 0.1 s to spare.
        app->advance(0.4 + 0.4 + 0.1);

        // A crush ends the run outright without touching the life, stops the drop timer and puts
        // up the game-over node. An item that comes down on the player is used up instead: its
        // landing cell (4, 53) is empty in both layer and board, and play goes on.
        if (code == Cell::kFirstColour) {
            EXPECT_TRUE(gs()->getGameOver());
            EXPECT_EQ(gs()->getHP(), life);
            EXPECT_NE(player()->getActionByTag(PlayerSprite::kDeadTag), nullptr);
            EXPECT_FALSE(layer->isScheduled(PlayLayer::kDropTimer));
            EXPECT_NE(GameLayer::sharedHUD()->getChildByTag(PlayHUD::kGameOverTag), nullptr);
        } else {
            EXPECT_FALSE(gs()->getGameOver());
            EXPECT_EQ(layer->getGRSprite(4, 53), nullptr);
            EXPECT_EQ(gs()->board[4][53], Cell::kNone);
            (void)block;
        }
        app->director().replaceScene(std::make_unique<moth::Scene>());
        app->advance(kFrame);
        GameSettings::end();
    }
}
