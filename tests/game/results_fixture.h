// Shared set-up of the result-screen and story scenario tests: a headless engine on the
// results fixtures (a sheet with the result, board, star and button frames, and a story level
// list with a few stages) over the play fixtures, a fresh writable directory per test, and
// small helpers to read labels and tap the buttons of a layer.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/core/SceneQuery.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"
#include "shell/Util.h"
#include "state/GameSettings.h"

class ResultsScenario : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr double kEpoch = 1'700'000'000.0;
    // The entry animation and the first firing of the timers are over by then.
    static constexpr double kEntry = 3.5;

    void SetUp() override {
        static std::atomic<int> counter{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("velmoth-results-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        Util::setFixedSeed(1234);
        const std::string fixtures = VELMOTH_FIXTURE_DIR "/game";
        app = std::make_unique<moth::HeadlessApp>(fixtures + "/results", dir_.string(), kEpoch);
        // The review button is an image file; the menu fixtures have one.
        app->engine().files().setSearchPaths(
            {fixtures + "/results", fixtures + "/play", fixtures + "/menus"});
        std::string error;
        ASSERT_TRUE(app->engine().frames().addSheet("play_frames.plist", &error)) << error;
        ASSERT_TRUE(app->engine().frames().addSheet("results_frames.plist", &error)) << error;
    }

    void TearDown() override {
        app.reset();
        GameSettings::end();
        Util::end();
        Util::clearFixedSeed();
        std::filesystem::remove_all(dir_);
    }

    GameSettings* gs() { return GameSettings::sharedSettings(); }
    moth::Store& store() { return app->engine().store(); }
    const std::filesystem::path& writableDir() const { return dir_; }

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
    // Taps the centre of a menu item and lets the tap land.
    void tapItem(moth::MenuItem* item) {
        ASSERT_NE(item, nullptr);
        const moth::Rect r = item->boundingBox();
        app->tap(item->parent()->convertToWorldSpace({r.midX(), r.midY()}));
        app->advance(3 * kFrame);
    }
    int effectCount(const std::string& file) const {
        std::vector<std::string> e = app->audio.effects();
        return static_cast<int>(std::count(e.begin(), e.end(), file));
    }

    std::unique_ptr<moth::HeadlessApp> app;

private:
    std::filesystem::path dir_;
};
