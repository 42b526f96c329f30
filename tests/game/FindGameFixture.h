// Shared set-up of the word-find scenario tests: a headless engine on the baked assets (a
// scratch directory searched first holds puzzle files a test writes), a fixed seed, and helpers
// that start a game, wait for play and trace cells with the finger.
#pragma once

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessGameTest.h"
#include "engine/core/SceneQuery.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"
#include "findgame/FindGameHUD.h"
#include "findgame/FindGameLayer.h"
#include "findgame/FindGameSettings.h"
#include "play/CustomSprite.h"
#include "shell/Util.h"
#include "state/GameSettings.h"

class FindGameTest : public HeadlessGameTest {
protected:
    // The countdown shows "3", "2", "1" and starts play at 4 s; the tiles land 0.3 s later.
    static constexpr double kPlay = 4.4;

    void SetUp() override {
        startEngine({VELMOTH_ASSET_DIR});
        Util::end();
        Util::setFixedSeed(777);
        Util::sharedUtil()->dataInit();
    }

    FindGameSettings* settings() { return FindGameSettings::sharedSettings(); }
    FindGameLayer* layer() { return FindGameLayer::sharedScene(); }
    FindGameHUD* hud() { return FindGameLayer::sharedHUD(); }

    // Sets the four mode values, builds the scene and runs it (its entry starts the game).
    void start(int mode = 0, int category = 1, int categoryNumber = 0, int questions = 10) {
        FindGameSettings* s = settings();
        s->setMode(mode);
        s->setCategoryMode(category);
        s->setCategoryNumber(categoryNumber);
        s->setMaxQuestions(questions);
        app->director().runWithScene(FindGameLayer::scene());
        app->advance(kFrame);
    }
    void startAndPlay(int mode = 0, int category = 1, int categoryNumber = 0) {
        start(mode, category, categoryNumber);
        // Mode 4 first walks the teacher in for a second.
        app->advance(kPlay + (mode == 4 ? 1.0 : 0.0));
        ASSERT_FALSE(layer()->isTouchLocked());
    }

    // Writes a puzzle file into the scratch directory, which is searched before the bake.
    void writePuzzles(const std::string& file, const std::vector<std::string>& entries) {
        std::ofstream out(assetsDir() / file, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            char key[32];
            std::snprintf(key, sizeof key, "wordthree%04zu", i);
            out << "<key>" << key << "</key><string>" << entries[i] << "</string>\n";
        }
        out << "</dict>\n</plist>\n";
    }

    std::vector<moth::Vec2> answerPath() {
        const FindGameSettings* s = settings();
        return {s->hintVector, s->hintVector + s->hintVectorLength};
    }
    moth::Vec2 at(moth::Vec2 cell) { return settings()->getLocationPoint(cell); }

    // Puts the finger down on the first cell, slides through the others and lifts it.
    void trace(const std::vector<moth::Vec2>& cells) {
        ASSERT_FALSE(cells.empty());
        app->touchDown(at(cells.front()));
        app->stepOnce();
        for (std::size_t i = 1; i < cells.size(); ++i) {
            app->touchMove(at(cells[i]));
            app->stepOnce();
        }
        app->touchUp(at(cells.back()));
        app->stepOnce();
    }
    // Traces the answer and waits for the blink and the next board.
    void solve() {
        trace(answerPath());
        app->advance(1.0);
    }
    void pressHint() { app->tap({32, 410}); }

    std::vector<moth::Node*> nodesOf(moth::Node* root, const std::string& cls) {
        std::vector<moth::Node*> found;
        for (moth::Node* n : moth::allNodes(root))
            if (n->className() == cls && n->isVisibleInTree()) found.push_back(n);
        return found;
    }
    // The visible labels of the HUD showing `text`.
    int labelsShowing(const std::string& text) {
        int count = 0;
        for (moth::Node* n : nodesOf(hud(), "BitmapLabel"))
            if (static_cast<moth::BitmapLabel*>(n)->getString() == text) ++count;
        return count;
    }
    bool spriteShown(moth::Node* root, const std::string& frame) {
        for (moth::Node* n : moth::allNodes(root))
            if (auto* s = dynamic_cast<moth::Sprite*>(n))
                if (s->displayName() == frame && s->isVisibleInTree()) return true;
        return false;
    }
};
