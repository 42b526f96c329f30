// Shared set-up of the menu scenario tests: a headless engine on the menu fixtures (then the
// baked assets), a fresh writable directory per test, and taps on menu items.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HeadlessGameTest.h"
#include "engine/core/SceneQuery.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"
#include "state/GameSettings.h"

class MenusTest : public HeadlessGameTest {
protected:
    void SetUp() override {
        const std::string fixtures = std::string(VELMOTH_FIXTURE_DIR) + "/game/menus";
        startEngine({fixtures, VELMOTH_ASSET_DIR});
        std::string error;
        ASSERT_TRUE(app->engine().frames().addSheet("menus_sheet.plist", &error)) << error;
    }

    moth::Director& director() { return app->director(); }
    GameSettings* settings() { return GameSettings::sharedSettings(); }

    // Runs the scene and lets it enter.
    void start(std::unique_ptr<moth::Scene> scene) {
        director().runWithScene(std::move(scene));
        app->advance(kFrame);
        app->audio.clear();
        app->commands.clear();
    }

    // The first node of class T in the running scene, or null.
    template <class T>
    T* find() {
        for (moth::Node* n : moth::allNodes(director().runningScene()))
            if (auto* t = dynamic_cast<T*>(n)) return t;
        return nullptr;
    }

    // Taps the one touchable item showing `frame`; fails the test when there is none.
    void tap(const std::string& frame) {
        ASSERT_TRUE(app->tapFrame(frame)) << "no single touchable " << frame;
        app->advance(3 * kFrame);
    }

    std::vector<std::string> effects() const { return app->audio.effects(); }
    std::vector<std::string> commands() const { return app->commands.texts(); }

    static std::string text(moth::Node* parent, int tag) {
        auto* label = parent ? parent->getChildByTag<moth::BitmapLabel>(tag) : nullptr;
        return label ? label->getString() : "<none>";
    }
};
