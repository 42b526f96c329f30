// The arcade play scene: its layers, the first rows, the entry animation, the timers, the
// camera, and the depth bookkeeping of testTick with its building and discarding of rows.
#include "PlayScenario.h"

#include "hud/PlayRegistry.h"
#include "hud/StopLayer.h"
#include "play/BackgroundLayer.h"
#include "play/StoryBackground.h"

using moth::Vec2;

TEST_F(PlayScenario, SceneHoldsFourLayersInTheirOrderAndRegistersThem) {
    app->director().runWithScene(GameLayer::scene(2));
    moth::Scene* scene = app->director().runningScene();
    ASSERT_NE(scene, nullptr);
    // Name and depth are gathered in child order, so the single comparison below also fails on an
    // extra, missing or reordered layer.
    std::vector<std::pair<std::string, int>> layers;
    for (moth::Node* child : scene->children())
        layers.emplace_back(child->className(), child->zOrder());
    std::vector<std::pair<std::string, int>> expected = {
        {"BackgroundLayer", -5}, {"GameLayer", 1}, {"GameHUD", 2}, {"StopLayer", 3}};
    EXPECT_EQ(layers, expected);
    EXPECT_FALSE(GameLayer::sharedStopLayer()->isVisible());
    EXPECT_EQ(GameLayer::sharedScene()->getLevelListFile(), "LevelListHard.plist");
    EXPECT_EQ(gs()->getMode(), 2);
    EXPECT_EQ(app->commands.texts(), (std::vector<std::string>{"stopAds", "showBannerBtm"}));

    // Replacing the scene destroys its layers: the registry reads null, never dangles.
    app->director().replaceScene(std::make_unique<moth::Scene>());
    // One frame runs before the shared pointers are read, so the checks do not rely on the old
    // scene being destroyed inside replaceScene itself.
    app->advance(kFrame);
    EXPECT_EQ(GameLayer::sharedScene(), nullptr);
    EXPECT_EQ(GameLayer::sharedHUD(), nullptr);
    EXPECT_EQ(GameLayer::sharedBackground(), nullptr);
    EXPECT_EQ(GameLayer::sharedStopLayer(), nullptr);
    EXPECT_EQ(PlayRegistry::arcade().board, nullptr);
}

TEST_F(PlayScenario, LevelListFollowsTheMode) {
    EXPECT_EQ(GameLayer::levelListFor(0), "LevelList.plist");
    EXPECT_EQ(GameLayer::levelListFor(1), "LevelListCoin.plist");
    EXPECT_EQ(GameLayer::levelListFor(2), "LevelListHard.plist");
    // Mode 3 has no list of its own and shares the one of mode 0.
    EXPECT_EQ(GameLayer::levelListFor(3), "LevelList.plist");
}

// Rows count upwards from 0 to 54 and only 45 to 54 have sprites at the start. A row's y is 40 *
// (r - 50) + 20, so row 54 stands at 180 and row 45 at -180, which is the lowest y. The display
// row of -6 equals 44 - 50, the grid offset of the next row to be built.
TEST_F(PlayScenario, InitGameBuildsTheTopTenRowsOnTheGrid) {
    GameLayer* layer = startArcade();
    EXPECT_EQ(layer->getLowestY(), -180);
    EXPECT_EQ(layer->getDisplayRow(), -6);
    EXPECT_DOUBLE_EQ(layer->getDropTime(), 0.2); // level 1 of the story list
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 55; ++r) {
            GRSprite* block = layer->getGRSprite(c, r);
            // Rows still below the built part must have no sprite at all, although the board may
            // already hold cells for them.
            if (r < 45) {
                EXPECT_EQ(block, nullptr) << c << "," << r;
                continue;
            }
            ASSERT_NE(block, nullptr) << c << "," << r;
            EXPECT_EQ(block->position(), Vec2(40.f * c + 21, 40.f * (r - 50) + 20));
            EXPECT_EQ(block->getTmpColor(), gs()->board[c][r]);
            // A cell of value 5 takes two hits, every other value one.
            EXPECT_EQ(block->getHP(), gs()->board[c][r] == 5 ? 2 : 1);
            EXPECT_FLOAT_EQ(block->scale(), 0.4f);
            char frame[16];
            std::snprintf(frame, sizeof frame, "zoo%02d", gs()->board[c][r]);
            EXPECT_EQ(block->displayName(), frame);
        }
    }
}

// The player falls in column 4, whose x is 40 * 4 + 21 = 181, from y 580 to 220. That end is the
// grid position of row 55, one above the top row 54, so the player ends up standing on the board.
TEST_F(PlayScenario, EntryDropsThePlayerOntoTheTopRowAndRefusesTaps) {
    GameLayer* layer = startArcade();
    PlayerSprite* player = layer->getPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->tag(), PlayerSprite::kTag);
    EXPECT_EQ(player->position(), Vec2(181, 580));
    EXPECT_EQ(player->getStatus(), GRSprite::kMoving);

    app->advance(1.0);
    // tapFrame must report a hit here: the buttons are there and take the touch, and it is the
    // player's step that is refused.
    EXPECT_TRUE(app->tapFrame("btnLeft_OFF"));
    EXPECT_TRUE(app->tapFrame("btnDown_OFF"));
    app->advance(0.3);
    EXPECT_FLOAT_EQ(player->positionX(), 181); // no step during the entry
    EXPECT_FALSE(layer->isScheduled(PlayLayer::kDropTimer));
    EXPECT_EQ(layer->getStartTime(), 0);

    // The 1.3 seconds already spent are taken off, so the position is read exactly when the entry
    // should be over, before the camera is given its extra half second.
    app->advance(kEntry - 1.3);
    EXPECT_EQ(player->position(), Vec2(181, 220));
    app->advance(0.5); // the camera has had its say
    EXPECT_FLOAT_EQ(layer->positionY(), 80);
    EXPECT_EQ(player->getStatus(), GRSprite::kResting);
    EXPECT_NE(player->getActionByTag(PlayerSprite::kStandTag), nullptr);
    EXPECT_NE(GameLayer::sharedHUD()->getChildByTag(PlayHUD::kStartTag), nullptr);
    EXPECT_GT(layer->getStartTime(), 0);
    for (const char* timer :
         {PlayLayer::kDropTimer, PlayLayer::kFallingGroundTimer, PlayLayer::kPickUpTimer,
          PlayLayer::kLifeTimer, PlayLayer::kCameraTimer}) {
        EXPECT_TRUE(layer->isScheduled(timer)) << timer;
    }
    EXPECT_EQ(gs()->getStartY(), 54);
}

TEST_F(PlayScenario, LifeDrainsOnePointPerSecondOnceRunning) {
    startArcade();
    app->advance(kEntry);
    while (gs()->getHP() == 100) app->advance(kFrame); // the first tick
    app->advance(3.05);
    EXPECT_EQ(gs()->getHP(), 96);
    EXPECT_EQ(GameLayer::sharedHUD()->lifeLabel()->getString(), "96");
}

// One tick moves the window down a row: startY goes from 54 to 53 and endY from 50 to 49. The row
// built lies ten under the old startY, 54 - 10 = 44.
TEST_F(PlayScenario, FirstTestTickCountsDepthAndBuildsRow44) {
    GameLayer* layer = startArcade();
    layer->testTick();
    EXPECT_EQ(gs()->getDistance(), 1);
    EXPECT_EQ(gs()->getStartY(), 53);
    EXPECT_EQ(gs()->getEndY(), 49);
    for (int c = 0; c < 8; ++c) {
        GRSprite* block = layer->getGRSprite(c, 44);
        // An empty cell has no sprite to check, so it is passed over before the pointer is
        // required.
        if (gs()->board[c][44] == Cell::kNone) continue;
        ASSERT_NE(block, nullptr) << c;
        EXPECT_EQ(block->position(), Vec2(40.f * c + 21, -220));
        EXPECT_NE(layer->getGRSprite(c, 54), nullptr) << "nothing is discarded yet";
    }
    EXPECT_EQ(layer->getLowestY(), -220);
}

// Ten rows under startY is the row to build, so 10 gives row 0 while 9, 5 and 4 would go below the
// board and build nothing. Depth grows in the cases where endY still moves: from 5 it goes from 1
// to 0 and counts, from 4 it is already 0 and does not.
TEST_F(PlayScenario, TestTickNearTheFloor) {
    struct Case {
        int startY;
        int distanceGain;
        bool buildsRow0;
    };
    GameLayer* layer = startArcade();
    // The case that builds row 0 comes last, because its sprites would break the check for an
    // empty row 0 in the other cases.
    for (Case c : {Case{9, 1, false}, Case{5, 1, false}, Case{4, 0, false}, Case{10, 1, true}}) {
        SCOPED_TRACE(c.startY);
        gs()->setStartY(c.startY);
        gs()->setEndY(std::max(c.startY - 4, 0));
        int before = gs()->getDistance();
        // Moving startY by hand leaves old rows far above it. They are cleared before the children
        // are counted, so that a discard inside testTick cannot be mistaken for a change made by
        // building.
        layer->removeOutRangeSprite();
        std::size_t children = layer->childCount();
        layer->testTick();
        EXPECT_EQ(gs()->getDistance(), before + c.distanceGain);
        EXPECT_EQ(gs()->getStartY(), c.startY - 1);
        EXPECT_EQ(gs()->getEndY(), c.startY > 4 ? c.startY - 5 : 0);
        if (c.buildsRow0) {
            for (int col = 0; col < 8; ++col) EXPECT_NE(layer->getGRSprite(col, 0), nullptr);
        } else {
            EXPECT_EQ(layer->childCount(), children);
            EXPECT_EQ(layer->getGRSprite(3, 0), nullptr);
        }
    }
}

TEST_F(PlayScenario, RowsMoreThanTwelveAboveTheFeetAreDiscarded) {
    GameLayer* layer = startArcade();
    for (int i = 0; i < 12; ++i) layer->testTick(); // startY 42
    EXPECT_EQ(gs()->getStartY(), 42);
    for (int c = 0; c < 8; ++c) EXPECT_NE(layer->getGRSprite(c, 54), nullptr);
    layer->testTick(); // startY 41: row 54 is 13 above
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(layer->getGRSprite(c, 54), nullptr);
        // The board cell is emptied together with its sprite, so the two never disagree about a
        // discarded row. Row 53 is exactly 12 above and keeps both.
        EXPECT_EQ(gs()->board[c][54], Cell::kNone);
        EXPECT_NE(layer->getGRSprite(c, 53), nullptr);
        EXPECT_NE(gs()->board[c][53], Cell::kNone);
    }
}

TEST_F(PlayScenario, LaterBoardsAreBuiltByExplicitY) {
    GameLayer* layer = startArcade();
    layer->setFirstBoard(false);
    layer->testTick();
    // Row 44 goes 40 points under the lowest row, wherever the grid would put it.
    for (int c = 0; c < 8; ++c) {
        if (GRSprite* block = layer->getGRSprite(c, 44)) {
            EXPECT_FLOAT_EQ(block->positionY(), -220);
        }
    }
    EXPECT_EQ(layer->getDisplayRow(), 3);

    // A new board's ten top rows start 360 points under the old board's lowest row.
    int lowest = layer->getLowestY();
    gs()->setEndY(50); // as on a fresh board
    layer->addPuzzle();
    // The lowest row was at -220 after the tick, so the new board's first row goes to -580 and its
    // tenth, nine steps of 40 further down, to -940.
    EXPECT_EQ(layer->getLowestY(), lowest - 360 - 40 * 9);
}

// The player drops from row 55 to row 52, from y 220 to 100, and the layer rises from 80 to 200.
// Both before and after, the two add up to 300, so the player is held at the same height on the
// screen.
TEST_F(PlayScenario, CameraSettles120HigherAfterAFallOfThreeRows) {
    GameLayer* layer = startArcade();
    layBoard(layer, {"0101.010", "1010.101", "0101.010"}); // column 4 open down to row 51
    app->advance(kEntry + 2.0);
    EXPECT_FLOAT_EQ(layer->getPlayer()->positionY(), 100);
    EXPECT_FLOAT_EQ(layer->positionY(), 200);
}

TEST_F(PlayScenario, FinishGameStopsTheRunAndTakesTheLowerRowsAway) {
    GameLayer* layer = startArcade();
    app->advance(kEntry);
    layer->testTick(); // row 44 exists now
    // The banner is put up by hand so that its absence further down proves finishGame removed it.
    GameLayer::sharedHUD()->addGameOverString();
    layer->finishGame();
    EXPECT_FALSE(layer->isScheduled(PlayLayer::kDropTimer));
    EXPECT_FALSE(layer->isScheduled(PlayLayer::kCameraTimer));
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(layer->getGRSprite(c, 44), nullptr);
        EXPECT_EQ(layer->getGRSprite(c, 49), nullptr);
        EXPECT_NE(layer->getGRSprite(c, 50), nullptr);
    }
    EXPECT_EQ(GameLayer::sharedHUD()->getChildByTag(PlayHUD::kGameOverTag), nullptr);
    // A running game would lose about two points in the next two seconds, so an unchanged value
    // shows that the life timer has stopped too.
    int life = gs()->getHP();
    app->advance(2.0);
    EXPECT_EQ(gs()->getHP(), life);
}

TEST_F(PlayScenario, BackgroundsShowTheirPictureAndStarsAtTheCentre) {
    startArcade();
    BackgroundLayer* background = GameLayer::sharedBackground();
    ASSERT_NE(background, nullptr);
    std::vector<std::string> seen;
    for (moth::Node* child : background->children()) {
        seen.push_back(child->className());
        EXPECT_EQ(child->position(), Vec2(160, 240));
        if (auto* picture = dynamic_cast<moth::Sprite*>(child)) {
            EXPECT_EQ(picture->displayName(), "background");
            EXPECT_EQ(child->zOrder(), 0);
        } else {
            EXPECT_EQ(child->zOrder(), 1);
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Sprite", "ParticleEmitter"}));

    struct Case {
        int stage;
        const char* frame;
    };
    // The cases stand on both sides of each change, at 20 and 21, 40 and 41, 60 and 61. Stage 99
    // shows that the last picture has no upper end among these.
    for (Case c : {Case{1, "background"}, Case{20, "background"}, Case{21, "stage_back02"},
                   Case{40, "stage_back02"}, Case{41, "stage_back01"}, Case{60, "stage_back01"},
                   Case{61, "stage_back03"}, Case{99, "stage_back03"}}) {
        EXPECT_EQ(StoryBackground::frameForStage(c.stage), c.frame) << c.stage;
    }
    StoryBackground story("stage_back02");
    auto* picture = dynamic_cast<moth::Sprite*>(story.children().front());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->displayName(), "stage_back02");
}

TEST(PlayWithoutContent, AnEmptyAssetDirectoryNeitherCrashesNorStopsTheRun) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // directory.
    auto dir =
        std::filesystem::temp_directory_path() / ("velmoth-play-empty-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "assets");
    {
        moth::HeadlessApp app((dir / "assets").string(), dir.string());
        app.director().runWithScene(GameLayer::scene(0));
        GameLayer* layer = GameLayer::sharedScene();
        EXPECT_DOUBLE_EQ(layer->getDropTime(), 0.3); // the safe fall time
        // Ten seconds of moves, cycling through 0, 1 and 2, begin with the first frame. The early
        // ones therefore arrive during the entry and the later ones during the run.
        for (int i = 0; i < 40; ++i) {
            layer->movePlayer(i % 3);
            app.advance(0.25);
        }
        EXPECT_TRUE(layer->isScheduled(PlayLayer::kDropTimer));
    }
    // The inner block has already destroyed the app, so nothing of it still uses the settings or
    // the directory when they are removed.
    GameSettings::end();
    std::filesystem::remove_all(dir);
}
