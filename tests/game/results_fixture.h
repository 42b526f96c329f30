// Shared set-up of the result-screen and story scenario tests: a headless engine on the
// results fixtures (a sheet with the result, board, star and button frames, and a story level
// list with a few stages) over the play fixtures, a fresh writable directory per test, and
// small helpers to read labels and tap the buttons of a layer.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessGameTest.h"
#include "engine/core/SceneQuery.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"
#include "shell/Util.h"
#include "state/GameSettings.h"

class ResultsScenario : public HeadlessGameTest {
protected:
    // The entry animation and the first firing of the timers are over by then.
    static constexpr double kEntry = 3.5;

    void SetUp() override {
        Util::setFixedSeed(1234);
        const std::string fixtures = VELMOTH_FIXTURE_DIR "/game";
        // The review button is an image file; the menu fixtures have one.
        startEngine({fixtures + "/results", fixtures + "/play", fixtures + "/menus"});
        std::string error;
        ASSERT_TRUE(app->engine().frames().addSheet("play_frames.plist", &error)) << error;
        ASSERT_TRUE(app->engine().frames().addSheet("results_frames.plist", &error)) << error;
    }

    GameSettings* gs() { return GameSettings::sharedSettings(); }

    void run(std::unique_ptr<moth::Scene> scene) {
        if (app->director().runningScene()) {
            app->director().replaceScene(std::move(scene));
        } else {
            app->director().runWithScene(std::move(scene));
        }
        app->advance(kFrame);
    }

    // Texts of the bitmap labels among the direct children of `parent`, in order.
    static std::vector<std::string> texts(const moth::Node* parent) {
        std::vector<std::string> out;
        for (moth::Node* child : parent->children()) {
            if (auto* label = dynamic_cast<moth::BitmapLabel*>(child))
                out.push_back(label->getString());
        }
        return out;
    }
    static int count(const moth::Node* parent, const std::string& text) {
        std::vector<std::string> t = texts(parent);
        return static_cast<int>(std::count(t.begin(), t.end(), text));
    }
    static moth::BitmapLabel* label(const moth::Node* parent, const std::string& text) {
        for (moth::Node* child : parent->children()) {
            auto* l = dynamic_cast<moth::BitmapLabel*>(child);
            if (l && l->getString() == text) return l;
        }
        return nullptr;
    }
    // The button showing `name`_OFF (a frame or an image file) under `parent`, or null.
    static moth::MenuItem* button(moth::Node* parent, const std::string& name) {
        for (moth::Node* n : moth::allNodes(parent)) {
            auto* item = dynamic_cast<moth::MenuItem*>(n);
            if (item &&
                (item->normalName() == name + "_OFF" || item->normalName() == name + "_OFF.png"))
                return item;
        }
        return nullptr;
    }
};
