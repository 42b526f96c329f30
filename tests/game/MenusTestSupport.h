// Shared set-up of the menu scenario tests: a headless engine on the menu fixtures (then the
// baked assets), a fresh writable directory per test, and taps on menu items.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/core/SceneQuery.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"
#include "state/GameSettings.h"

class MenusTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr double kEpoch = 1'700'000'000.0;

    void SetUp() override {
        static std::atomic<int> counter{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("velmoth_menus_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        const std::string fixtures = std::string(VELMOTH_FIXTURE_DIR) + "/game/menus";
        app_ = std::make_unique<moth::HeadlessApp>(fixtures, dir_.string(), kEpoch);
        app_->engine().files().setSearchPaths({fixtures, VELMOTH_ASSET_DIR});
        std::string error;
        ASSERT_TRUE(app_->engine().frames().addSheet("menus_sheet.plist", &error)) << error;
    }

    void TearDown() override {
        GameSettings::end();
        app_.reset();
        std::filesystem::remove_all(dir_);
    }

    moth::HeadlessApp& app() { return *app_; }
    moth::Director& director() { return app_->director(); }
    GameSettings* settings() { return GameSettings::sharedSettings(); }
    moth::Store& store() { return app_->engine().store(); }
    const std::filesystem::path& writableDir() const { return dir_; }

    // Runs the scene and lets it enter.
    void start(std::unique_ptr<moth::Scene> scene) {
        director().runWithScene(std::move(scene));
        app_->advance(kFrame);
        app_->audio.clear();
        app_->commands.clear();
    }

    // The first node of class T in the running scene, or null.
    template <class T>
    T* find() {
        for (moth::Node* n : moth::allNodes(director().runningScene()))
            if (auto* t = dynamic_cast<T*>(n)) return t;
        return nullptr;
    }

    // Taps the centre of a menu item, whatever its frame, and lets the tap land.
    void tapItem(moth::MenuItem* item) {
        ASSERT_NE(item, nullptr);
        const moth::Rect r = item->boundingBox();
        app_->tap(item->parent()->convertToWorldSpace({r.midX(), r.midY()}));
        app_->advance(3 * kFrame);
    }
    // Taps the one touchable item showing `frame`; fails the test when there is none.
    void tap(const std::string& frame) {
        ASSERT_TRUE(app_->tapFrame(frame)) << "no single touchable " << frame;
        app_->advance(3 * kFrame);
    }
    bool touchable(const std::string& frame) { return !app_->findMenuItems(frame).empty(); }

    std::vector<std::string> effects() const { return app_->audio.effects(); }
    std::vector<std::string> commands() const { return app_->commands.texts(); }

    static std::string text(moth::Node* parent, int tag) {
        auto* label = parent ? parent->getChildByTag<moth::BitmapLabel>(tag) : nullptr;
        return label ? label->getString() : "<none>";
    }

private:
    std::filesystem::path dir_;
    std::unique_ptr<moth::HeadlessApp> app_;
};
