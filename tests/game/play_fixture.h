// Shared set-up of the play scenario tests: a headless engine on the play fixture assets
// (a sheet with every frame the play scene asks for, tiny level lists and particles), an
// arcade scene, and small fixture boards laid over its top rows.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessGameTest.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/ParticleEmitter.h"
#include "engine/widgets/ProgressBar.h"
#include "hud/GameHUD.h"
#include "play/GRSprite.h"
#include "play/GameLayer.h"
#include "shell/Util.h"
#include "state/GameSettings.h"

class PlayScenario : public HeadlessGameTest {
protected:
    // The entry animation and the first firing of the timers are over by then.
    static constexpr double kEntry = 3.5;

    void SetUp() override {
        Util::setFixedSeed(1234);
        startEngine({VELMOTH_FIXTURE_DIR "/game/play"});
        std::string error;
        ASSERT_TRUE(app->engine().frames().addSheet("play_frames.plist", &error)) << error;
    }

    GameSettings* gs() { return GameSettings::sharedSettings(); }

    GameLayer* startArcade(int mode = 3) {
        if (app->director().runningScene()) {
            app->director().replaceScene(GameLayer::scene(mode));
        } else {
            app->director().runWithScene(GameLayer::scene(mode));
        }
        GameLayer* layer = GameLayer::sharedScene();
        EXPECT_NE(layer, nullptr);
        return layer;
    }

    // A background without groups: horizontal neighbours differ by 1, vertical ones by 2,
    // and a column that closes up by whole cells still matches none of its neighbours.
    static int pattern(int column, int row) { return (column + 2 * row) % 4; }

    // Lays a board: rows[0] is row 54, rows[1] row 53, ...; '.' is empty, '0'-'9' the codes
    // 0-9, 'a'-'h' the codes 10-17. Rows not given follow pattern(), the floor is clear
    // ground. The top ten rows are rebuilt on the layer as initGame builds them.
    void layBoard(GameLayer* layer, const std::vector<std::string>& rows) {
        GameSettings* s = gs();
        for (int c = 0; c < 8; ++c) {
            for (int r = 0; r < 55; ++r) s->board[c][r] = r < 5 ? 6 : pattern(c, r);
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            int r = 54 - int(i);
            for (int c = 0; c < 8; ++c) s->board[c][r] = code(rows[i][c]);
        }
        std::vector<moth::Node*> blocks;
        for (moth::Node* child : layer->children()) {
            if (child->className() == "GRSprite") blocks.push_back(child);
        }
        for (moth::Node* block : blocks) layer->removeChild(block);
        for (int r = 54; r >= 45; --r) layer->buildRowAtGrid(r, r - 50);
    }

    static int code(char ch) {
        if (ch == '.') return -1;
        if (ch >= '0' && ch <= '9') return ch - '0';
        return 10 + (ch - 'a');
    }

    int countChildren(moth::Node* parent, const std::string& className) {
        int n = 0;
        for (moth::Node* child : parent->children()) n += child->className() == className;
        return n;
    }
};
