// Taps for keys, controllers and scripts on a real engine scene: an image button is found by
// its picture, pressed on one step and released on the next; hidden or disabled buttons are
// not found; a key presses the frontmost of its buttons.
#include <gtest/gtest.h>

#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/backends/sdl/TapPath.h"
#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Menu.h"

namespace {

class TapPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("velmoth_tappath_" + std::to_string(getpid())) /
              ::testing::UnitTest::GetInstance()
                  ->current_test_info()
                  ->name(); // tests run in parallel
        std::filesystem::create_directories(dir);
        // Named like the sheet frames keys look for; the PNG header is what counts.
        for (const char* name : {"btnLeft_OFF", "btnLeft_ON", "btnHome_OFF", "btnHome_ON",
                                 "btnPause_OFF", "btnPause_ON"}) {
            SDL_Surface* s =
                SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_FillRect(s, nullptr, 0xff808080u);
            IMG_SavePNG(s, (dir / name).string().c_str());
            SDL_FreeSurface(s);
        }
        moth::PlatformServices services;
        services.clock = &clock;
        services.audio = &audio;
        services.commands = &commands;
        engine = std::make_unique<moth::Engine>(services);
        engine->files().setSearchPaths({dir.string()});
        auto scene = std::make_unique<moth::Scene>();
        sceneRoot = scene.get();
        engine->director().runWithScene(std::move(scene));
        taps = std::make_unique<moth::TapPath>(engine->director());
    }

    void TearDown() override {
        engine.reset();
        std::error_code ec;
        if (!HasFailure()) std::filesystem::remove_all(dir.parent_path(), ec); // else kept
    }

    // A one-button menu at a place in the scene, counting its activations in `hits`.
    moth::Menu* addButton(const std::string& name, moth::Vec2 at, int& hits, int z = 0) {
        auto item = moth::MenuItemImage::create(name + "_OFF", name + "_ON",
                                                [&hits](moth::MenuItem*) { ++hits; });
        item->setPosition(at);
        auto menu = moth::Menu::create(std::move(item));
        menu->setPosition(0, 0);
        return sceneRoot->addChild(std::move(menu), z);
    }

    void step() {
        engine->director().step(1.f / 60);
        taps->afterStep();
    }

    std::filesystem::path dir;
    moth::VirtualClock clock;
    moth::RecordingAudio audio;
    moth::RecordingCommands commands;
    std::unique_ptr<moth::Engine> engine;
    moth::Scene* sceneRoot = nullptr;
    std::unique_ptr<moth::TapPath> taps;
};

TEST_F(TapPathTest, TapFrameFindsTheOneButtonAndTapsItAcrossTwoSteps) {
    int left = 0, home = 0;
    addButton("btnLeft", {50, 60}, left);
    moth::Menu* homeMenu = addButton("btnHome", {200, 400}, home);
    step();

    const std::vector<moth::Vec2> found = taps->findFrame("btnLeft_OFF");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].x, 50, 1e-3);
    EXPECT_NEAR(found[0].y, 60, 1e-3);

    EXPECT_EQ(taps->tapFrame("btnLeft_OFF"), 1u);
    step(); // down: selected, not yet activated
    EXPECT_EQ(left, 0);
    step(); // up: activated
    EXPECT_EQ(left, 1);
    EXPECT_EQ(home, 0);

    EXPECT_EQ(taps->tapFrame("nothing.png"), 0u);
    homeMenu->setVisible(false); // a hidden menu's buttons cannot be touched
    EXPECT_EQ(taps->tapFrame("btnHome_OFF"), 0u);
    homeMenu->setVisible(true);
    homeMenu->setEnabled(false);
    EXPECT_EQ(taps->tapFrame("btnHome_OFF"), 0u);
    step();
    step();
    EXPECT_EQ(home, 0);
}

TEST_F(TapPathTest, TwoButtonsWithOnePictureAreAmbiguousToScriptsAndKeysTakeTheFront) {
    int back = 0, front = 0;
    addButton("btnPause", {100, 100}, back, 0);
    addButton("btnPause", {200, 300}, front, 5);
    step();
    EXPECT_EQ(taps->tapFrame("btnPause_OFF"), 2u);
    step();
    step();
    EXPECT_EQ(back + front, 0); // no tap was made

    EXPECT_TRUE(taps->pressFrame("btnPause_OFF"));
    EXPECT_FALSE(taps->idle()); // its release is still to come
    step();
    taps->afterStep();
    EXPECT_TRUE(taps->idle());
    step();
    EXPECT_EQ(back, 0);
    EXPECT_EQ(front, 1);
    EXPECT_FALSE(taps->pressFrame("btnRight_OFF")); // no such button shown: nothing
}

} // namespace
