// Story play: the stage's tile set, background and scene, the run's settings, the depth goal
// of the stage, and the stage select starting a stage.
#include "ResultsScenario.h"

#include "hud/GameStoryHUD.h"
#include "hud/PlayRegistry.h"
#include "hud/StoryStopLayer.h"
#include "menus/StageHUD.h"
#include "menus/StageLayer.h"
#include "play/GRSprite.h"
#include "play/GameStoryLayer.h"
#include "play/StoryBackground.h"

// Fixture for tests that run a real story scene and read it back through the static registry of
// GameStoryLayer. Tests that loop over several stages call GameSettings::end() after each case,
// before the next stage is started.
class StoryPlayTest : public ResultsScenario {
protected:
    // scene() returns the scene and not the layer, so the layer is fetched from the registry once
    // the scene runs. The pointer is good only as long as that scene lives.
    GameStoryLayer* startStage(int stage) {
        run(GameStoryLayer::scene(stage));
        return GameStoryLayer::sharedScene();
    }
    static std::vector<std::string> blockFrames(GameStoryLayer* layer) {
        std::vector<std::string> frames;
        for (moth::Node* child : layer->children()) {
            auto* block = dynamic_cast<GRSprite*>(child);
            // The player is a GRSprite too, so the cast alone would count it as a block.
            if (block && block != layer->getPlayer()) frames.push_back(block->displayName());
        }
        return frames;
    }
    static std::string backgroundFrame() {
        for (moth::Node* child : GameStoryLayer::sharedBackground()->children()) {
            auto* sprite = dynamic_cast<moth::Sprite*>(child);
            if (sprite && !sprite->displayName().empty()) return sprite->displayName();
        }
        return "<none>";
    }
};

TEST_F(StoryPlayTest, StageChoosesTheTileSetAndTheBackground) {
    struct Case {
        int stage;
        const char* tilePrefix;
        const char* background;
    };
    for (Case c : {Case{5, "zoo", "background"}, Case{25, "eground", "stage_back02"},
                   Case{45, "uground", "stage_back01"}, Case{70, "aground", "stage_back03"}}) {
        SCOPED_TRACE(c.stage);
        GameStoryLayer* layer = startStage(c.stage);
        std::vector<std::string> frames = blockFrames(layer);
        // With no blocks the loop below would check nothing and still pass.
        ASSERT_FALSE(frames.empty());
        for (const std::string& frame : frames) {
            EXPECT_EQ(frame.rfind(c.tilePrefix, 0), 0u) << frame;
            // A tile name is the prefix plus exactly two characters, so a "zoo" frame has 5 and an
            // "eground" frame 9. The prefix check alone would accept longer names.
            EXPECT_EQ(frame.size(), std::string(c.tilePrefix).size() + 2) << frame;
        }
        EXPECT_EQ(backgroundFrame(), c.background);
        GameSettings::end();
    }
}

TEST_F(StoryPlayTest, SceneRegistersTheStoryLayersAndStartsTheRunOfTheStage) {
    // Needed for sent[0] below to be the first command of this scene rather than one from the
    // set-up.
    app->commands.clear();
    GameStoryLayer* layer = startStage(25);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->zOrder(), 1);
    EXPECT_EQ(GameStoryLayer::sharedBackground()->zOrder(), -5);
    EXPECT_EQ(GameStoryLayer::sharedHUD()->zOrder(), 2);
    ASSERT_NE(GameStoryLayer::sharedStopLayer(), nullptr);
    EXPECT_EQ(GameStoryLayer::sharedStopLayer()->zOrder(), 3);
    EXPECT_FALSE(GameStoryLayer::sharedStopLayer()->isVisible());
    // The story scene registers itself apart from the arcade entry, which stays empty, while
    // player mode 1 leads to the story layer.
    EXPECT_EQ(PlayRegistry::arcade().layer, nullptr);
    EXPECT_EQ(PlayLayer::forPlayerMode(1), layer);
    EXPECT_EQ(layer->getPlayer()->getMode(), 1);

    EXPECT_EQ(gs()->getMode(), Mode::kStory);
    EXPECT_EQ(gs()->getStoryLevel(), 25);
    EXPECT_EQ(gs()->getStage(), 25);
    EXPECT_DOUBLE_EQ(layer->getDropTime(), 0.2);
    std::vector<std::string> sent = app->commands.texts();
    // Guards the two indexed reads; commands after the first two are left open.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], "stopAds");
    EXPECT_EQ(sent[1], "showBannerBtm");
}

TEST_F(StoryPlayTest, TheStageIsWonAtItsDepth) {
    struct Case {
        int stage, distance;
        bool won;
    };
    // Stage 1 asks for 50 m, stage 2 for 60 m: its first clear ground (at 50 m) is not enough.
    for (Case c : {Case{1, 50, true}, Case{2, 50, false}, Case{2, 100, true}, Case{1, 49, false}}) {
        SCOPED_TRACE(testing::Message() << c.stage << " at " << c.distance);
        GameStoryLayer* layer = startStage(c.stage);
        // Sets the depth directly instead of digging, so checkGame() is tested alone. The pair 49
        // and 50 for stage 1 shows that reaching the goal exactly is enough.
        gs()->setDistance(c.distance);
        EXPECT_EQ(layer->checkGame(), c.won);
        GameSettings::end();
    }
}

TEST_F(StoryPlayTest, TheStageSelectStartsThePickedStage) {
    std::string error;
    ASSERT_TRUE(app->engine().frames().addSheet("menus_sheet.plist", &error)) << error;
    gs()->setPuzzleLevel(10);
    run(StageLayer::createScene());
    // The calls follow the player's path: the clear board is opened for stage 6 and confirmed,
    // then the star board is confirmed, which starts the stage.
    StageHUD::shared()->showClearBoard(6);
    StageHUD::shared()->clearBoardYesTapped(nullptr);
    StageHUD::shared()->starBoardYesTapped(nullptr);
    // Gives the scene change time to finish, so that the stage select is destroyed and its
    // registry pointer is null at the end.
    app->advance(1.1);
    ASSERT_NE(GameStoryLayer::sharedScene(), nullptr);
    EXPECT_EQ(GameStoryLayer::sharedScene()->getStageNumber(), 6);
    EXPECT_EQ(gs()->getStage(), 6);
    EXPECT_EQ(StageLayer::sharedScene(), nullptr);
}

TEST_F(StoryPlayTest, DiggingTheClearGroundWinsOnlyAtTheStageDepth) {
    struct Case {
        int stage;
        bool won;
    };
    // One column of single blocks over the clear ground: the player digs 50 m down to it.
    for (Case c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.stage);
        GameStoryLayer* layer = startStage(c.stage);
        for (int col = 0; col < 8; ++col) {
            // Rows 0 to 4 are clear ground (6). Above them only column 4 is filled, with 1 and 0
            // in turn (row 5 gets 1, row 6 gets 0), so that no two neighbouring blocks match; the
            // other columns are empty (-1).
            for (int r = 0; r < 55; ++r) gs()->board[col][r] = r < 5 ? 6 : col == 4 ? r % 2 : -1;
        }
        // Collected first and removed afterwards, because removing a child while walking the child
        // list would upset the loop.
        std::vector<moth::Node*> blocks;
        for (moth::Node* child : layer->children()) {
            if (dynamic_cast<GRSprite*>(child) && child != layer->getPlayer())
                blocks.push_back(child);
        }
        for (moth::Node* block : blocks) layer->removeChild(block);
        // Redraws the top ten rows from the new board, as the removed sprites showed the old one.
        // Row 54 goes to grid 4 and row 45 to grid -5.
        for (int r = 54; r >= 45; --r) layer->buildRowAtGrid(r, r - 50);
        app->advance(kEntry);
        // Digs until the player stands at row 4, just over the clear ground. The limit of 80 keeps
        // a stuck player from looping for ever; the two ASSERTs after the loop then report it.
        for (int dig = 0; dig < 80 && gs()->getStartY() > 4; ++dig) {
            layer->movePlayer(Direction::kDown);
            app->advance(0.5);
        }
        ASSERT_EQ(gs()->getDistance(), 50);
        ASSERT_EQ(gs()->getStartY(), 4);

        layer->movePlayer(Direction::kDown); // into the clear ground
        // Leaves time for the clear ground to break, the board to change and, on a win, the result
        // board to appear.
        app->advance(12);
        EXPECT_EQ(gs()->getStoryLevel(), c.stage) << "kept over the board change";
        EXPECT_EQ(gs()->getMode(), Mode::kStory);
        // Level 2 is reached in both cases: the clear ground counts as passed even when the stage
        // asks for more depth.
        EXPECT_EQ(gs()->getLevel(), 2);
        StoryStopLayer* stop = GameStoryLayer::sharedStopLayer();
        // For stage 2 the 50 m fall short of its 60 m, so play goes on and no result board may
        // exist.
        EXPECT_EQ(stop->resultBoard() != nullptr, c.won);
        if (c.won) {
            EXPECT_TRUE(stop->isClear());
            EXPECT_GT(gs()->getTime(), 0);
        }
        GameSettings::end();
    }
}
