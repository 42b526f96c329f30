// Start-up in its order, the splash and its hand-over to the title, the app leaving and
// regaining the screen, and the title scene's registry.
#include <gtest/gtest.h>

#include <algorithm>

#include "SpineTest.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "menus/TitleHUD.h"
#include "menus/TitleLayer.h"
#include "shell/AppDelegate.h"
#include "shell/SplashLayer.h"

namespace {

// The order matters here: the launch test compares the loaded sheets with this list as a whole.
// Each base gives two kinds of name, so "Shop_Shop" stands for the sheet "Shop_Shop.plist" and for
// the frames "sheet_Shop_Shop" and "sheet_Shop_Shop-hd".
const char* const kSheetBases[] = {
    "Ground_Ground",         "Button_Button", "Stage_Stage", "StageTwo_StageTwo", "Human_Human",
    "Background_Background", "Shop_Shop",     "Kanji_Kanji", "Kanji2_Kanji2",     "Kanji3_Kanji3",
    "QuesWord_QuesWord",     "Word_Word",     "Word2_Word",  "FindWord_FindWord"};

// The first layer of the running scene of the given class, if any.
moth::Node* layerOf(moth::Director& director, const std::string& cls) {
    // Looks only at the direct children of the scene, so a node nested deeper is not found. A null
    // result means either no running scene or no such layer.
    moth::Scene* scene = director.runningScene();
    if (!scene) return nullptr;
    for (moth::Node* child : scene->children())
        if (child->className() == cls) return child;
    return nullptr;
}

// Counts exact lines only. A line logged with arguments, such as "music-play bgm_title.mp3 loop",
// has to be given in full.
int count(const std::vector<std::string>& log, const std::string& line) {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

} // namespace

// Fixture that owns the delegate and leaves the launch to each test, so that a test can first
// prepare the host, for example with its own view or with content still arriving.
class StartupTest : public SpineTest {
protected:
    // The default height of 480 is the largest that still takes the normal sheets. A failed ASSERT
    // leaves only this helper, and the calling test then carries on.
    void launch(float frameHeight = 480) {
        app->director().setFrameSize({320, frameHeight});
        // Start-up must set these itself, whatever the host left in them.
        app->director().setDesignResolution({100, 100});
        // Differs from the 1/60 expected after the launch, so a start-up that left the interval
        // alone would be noticed.
        app->director().setAnimationInterval(1.0 / 30.0);
        ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    }
    AppDelegate delegate;
};

TEST_F(StartupTest, LaunchSetsTheViewLoadsSheetsAndSoundsThenRunsTheSplash) {
    launch();
    EXPECT_TRUE(app->engine().hasView());
    EXPECT_EQ(app->engine().viewName(), "My Game");
    moth::Director& director = app->director();
    EXPECT_EQ(director.winSize(), moth::Size(320, 480));
    EXPECT_DOUBLE_EQ(director.animationInterval(), 1.0 / 60.0);

    std::vector<std::string> sheets;
    for (const char* base : kSheetBases) sheets.push_back(std::string(base) + ".plist");
    // Comparing whole vectors also catches a sheet loaded twice, left out or loaded in another
    // order.
    EXPECT_EQ(app->engine().frames().sheetsLoaded(), sheets);

    // Keeps the preload and volume lines in their logged order and drops all others. The volume
    // line is shortened to "volume" because its value is checked separately through musicVolume().
    std::vector<std::string> preloads;
    for (const std::string& line : app->audio.log)
        if (line.rfind("preload-", 0) == 0 || line.rfind("music-volume", 0) == 0)
            preloads.push_back(line.rfind("music-volume", 0) == 0 ? "volume" : line);
    // The place of "volume" is part of the check: it is set after the first three music preloads
    // and before the first effect.
    const std::vector<std::string> expected = {
        "preload-music bgm.mp3",
        "preload-music bgm_stage.mp3",
        "preload-music bgm_title.mp3",
        "volume",
        "preload-effect se_select.mp3",
        "preload-effect se_item_cure.mp3",
        "preload-effect se_end.mp3",
        "preload-effect se_clearGround.mp3",
        "preload-effect se_drop.mp3",
        "preload-effect se_break.mp3",
        "preload-effect se_break_wood.mp3",
        "preload-effect se_item_life.mp3",
        "preload-effect se_chain.mp3",
        "preload-effect se_attack.mp3",
        "preload-effect se_coin.mp3",
        "preload-effect se_steel.mp3",
        "preload-effect se_warning.mp3",
        "preload-effect se_land.mp3",
        "preload-effect se_crush.mp3",
        "preload-music findbgm.mp3",
        "preload-effect findse_blink.mp3",
        "preload-effect findse_down.mp3",
        "preload-effect findse_end.mp3",
        "preload-effect findse_game_start.mp3",
        "preload-effect findse_move.mp3",
        "preload-effect findse_ng.mp3",
        "preload-effect findse_ok.mp3",
        "preload-effect findse_select.mp3",
        "preload-effect findse_star.mp3",
    };
    EXPECT_EQ(preloads, expected);
    EXPECT_FLOAT_EQ(app->audio.musicVolume(), 0.3f);

    moth::Node* splash = layerOf(director, "SplashLayer");
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->zOrder(), 0);
    // Must be an ASSERT, since front() on an empty child list is undefined.
    ASSERT_EQ(splash->childCount(), 1u);
    auto* picture = dynamic_cast<moth::Sprite*>(splash->children().front());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->displayName(), "Default.png");
    // The middle of the 320 x 480 design size.
    EXPECT_EQ(picture->position(), moth::Vec2(160, 240));
    EXPECT_EQ(picture->zOrder(), -1);
    // The launch itself sends no commands, which lets later tests compare the whole command list
    // without clearing it first.
    EXPECT_TRUE(app->commands.sent.empty());
}

TEST_F(StartupTest, AViewTheHostMadeIsKept) {
    // Has to come before launch(), because the test is about start-up finding a view already there
    // and not replacing it with "My Game".
    app->engine().createView("Host window");
    launch();
    EXPECT_EQ(app->engine().viewName(), "Host window");
}

TEST_F(StartupTest, TallerThan480PixelsTakesTheHdSheets) {
    struct Case {
        float height;
        bool hd;
    };
    // The limit is strict: 480 still takes the normal sheets. The 480.5 case would fail if the
    // height were cut to a whole number before the comparison.
    for (Case c : {Case{320, false}, Case{480, false}, Case{480.5f, true}, Case{481, true},
                   Case{1136, true}}) {
        // Frames left from the previous case would make the has() checks below see both sets.
        app->engine().frames().clear();
        app->director().setFrameSize({320, c.height});
        Util::sharedUtil()->dataInit();
        for (const char* base : kSheetBases) {
            std::string normal = std::string("sheet_") + base;
            // The two checks together prove that exactly one of the sets is present, not merely
            // that the wanted one is.
            EXPECT_EQ(app->engine().frames().has(normal + "-hd"), c.hd) << c.height << " " << base;
            EXPECT_EQ(app->engine().frames().has(normal), !c.hd) << c.height << " " << base;
        }
    }
}

TEST_F(StartupTest, SplashFadesIntoTheTitleAfterFourSeconds) {
    launch();
    // Stops just short of the limit; the next step of 0.1 brings the total to 4.05 s and crosses
    // it.
    app->advance(3.95);
    EXPECT_NE(layerOf(app->director(), "SplashLayer"), nullptr);
    EXPECT_EQ(TitleLayer::sharedScene(), nullptr) << "the title is not built before 4 s";

    app->advance(0.1);
    ASSERT_NE(TitleLayer::sharedScene(), nullptr) << "the fade has begun with the title built";
    EXPECT_TRUE(app->director().isInTransition());

    // At 4.55 s in total the fade must be over and the splash gone from the running scene.
    app->advance(0.5);
    EXPECT_FALSE(app->director().isInTransition());
    EXPECT_EQ(layerOf(app->director(), "SplashLayer"), nullptr);
    EXPECT_EQ(layerOf(app->director(), "TitleLayer"), TitleLayer::sharedScene());
    EXPECT_EQ(layerOf(app->director(), "TitleHUD"), TitleLayer::sharedHUD());
}

TEST_F(StartupTest, SplashStaysWhileContentIsStillArrivingAndLeavesOnceItIsAllHere) {
    std::size_t arriving = 3;
    // The lambda reads the local counter by reference, so setting it to 0 further down is seen at
    // once by the next query.
    app->engine().files().setArrivals([&arriving] { return arriving; });
    launch();
    // Well past the 4 s of the splash, so only the three arrivals can be holding it back.
    app->advance(6.0);
    EXPECT_NE(layerOf(app->director(), "SplashLayer"), nullptr);
    EXPECT_EQ(TitleLayer::sharedScene(), nullptr) << "no title while pictures are missing";
    arriving = 0;
    // So short a step shows that the 4 s are not counted afresh once the content is complete.
    app->advance(0.1);
    ASSERT_NE(TitleLayer::sharedScene(), nullptr) << "the fade begins within a few frames";
    app->advance(0.6);
    EXPECT_EQ(layerOf(app->director(), "TitleLayer"), TitleLayer::sharedScene());
    // The hook refers to a local of this test and must not outlive it.
    app->engine().files().setArrivals(nullptr);
}

TEST_F(StartupTest, TheBackgroundHoldsTheSplashAndEveryReturnAsksForTheFullScreenAd) {
    launch();
    app->advance(2.0);
    // Drops the launch lines so that the counts below cover only the trip to the background and
    // back.
    app->audio.clear();
    delegate.applicationDidEnterBackground();
    EXPECT_TRUE(app->director().isPaused());
    EXPECT_FALSE(app->director().isAnimating());
    EXPECT_EQ(count(app->audio.log, "music-pause"), 0) << "no music plays on the splash";

    app->advance(30.0); // the wall clock runs on, the world does not
    delegate.applicationWillEnterForeground();
    EXPECT_FALSE(app->director().isPaused());
    EXPECT_TRUE(app->director().isAnimating());
    // The list has not been cleared since the launch, so this also shows that nothing else was
    // sent on the splash.
    EXPECT_EQ(app->commands.texts(), std::vector<std::string>{"showInter"});
    EXPECT_EQ(count(app->audio.log, "music-resume"), 1) << "resumed whatever the switch says";

    // Running time is now 2.0 + 1.9 = 3.9 s, with the 30 s in the background left out. The next
    // 0.2 s makes it 4.1 s and brings the title.
    app->advance(1.9);
    EXPECT_EQ(TitleLayer::sharedScene(), nullptr) << "the splash waits 4 s of running time";
    app->advance(0.2);
    EXPECT_NE(TitleLayer::sharedScene(), nullptr);
    // Lets the fade finish so that the title music is playing before the rounds below.
    app->advance(1.0);

    // On the title the music plays: the background pauses it; each return asks for the ad.
    ASSERT_TRUE(app->audio.isMusicPlaying());
    // Two rounds show that the ad is asked for on each return and not just the first. Both logs
    // are emptied per round so that they can be compared whole.
    for (int round = 0; round < 2; ++round) {
        app->audio.clear();
        app->commands.clear();
        delegate.applicationDidEnterBackground();
        EXPECT_EQ(app->audio.log, std::vector<std::string>{"music-pause"});
        delegate.applicationWillEnterForeground();
        EXPECT_EQ(count(app->audio.log, "music-resume"), 1);
        EXPECT_EQ(app->commands.texts(), std::vector<std::string>{"showInter"});
    }
}

TEST_F(StartupTest, TheTitleSceneCreatesTheRecordsAndShowsItsPicture) {
    launch();
    // Covers the 4 s of the splash and the fade, after which the title has sent its commands.
    app->advance(5.0);
    EXPECT_EQ(app->commands.texts(),
              (std::vector<std::string>{"stopAds", "showBannerBtm", "showIcon"}));
    EXPECT_EQ(count(app->audio.log, "music-play bgm_title.mp3 loop"), 1);
    EXPECT_TRUE(app->engine().store().getBool("FirstKey"));
    EXPECT_TRUE(std::filesystem::exists(stageFile()));

    TitleLayer* title = TitleLayer::sharedScene();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isKeypadEnabled());
    // One and the same child must have the name, the z-order and the position; its place among the
    // children is left open.
    bool picture = false;
    for (moth::Node* n : title->children()) {
        auto* s = dynamic_cast<moth::Sprite*>(n);
        if (s && s->displayName() == "title" && s->zOrder() == -2 &&
            s->position() == moth::Vec2(160, 240))
            picture = true;
    }
    EXPECT_TRUE(picture);
    auto* caption = title->getChildByTag<moth::Sprite>(TitleLayer::kTitleStringTag);
    ASSERT_NE(caption, nullptr) << "added once the fade into the title has finished";
    EXPECT_EQ(caption->displayName(), "title_string");
    EXPECT_EQ(caption->position(), moth::Vec2(160, 336));
    EXPECT_FALSE(TitleLayer::sharedHUD()->isVisible());
}

TEST_F(StartupTest, RegistryPointersAreClearedWithTheirLayers) {
    GameSettings::sharedSettings()->setSound(false);
    // Runs the title directly, without the launch or the splash.
    app->director().runWithScene(TitleLayer::scene());
    app->advance(0.1);
    TitleLayer* first = TitleLayer::sharedScene();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(TitleLayer::sharedHUD(), nullptr);

    // Built again: the registry points at the new layers, and destroying the old ones
    // leaves it so.
    app->director().replaceSceneWithFade(TitleLayer::scene(), 0.5f);
    // Read before any time passes: the registry already points at the new layer when scene() has
    // built it, not when the fade ends.
    TitleLayer* second = TitleLayer::sharedScene();
    EXPECT_NE(second, first);
    // Outlasts the 0.5 s fade, so the old layers are gone. If their destruction cleared the
    // registry without checking whose pointer it holds, the next check would find null.
    app->advance(1.0);
    EXPECT_EQ(TitleLayer::sharedScene(), second);
    EXPECT_EQ(layerOf(app->director(), "TitleLayer"), second);

    // This time the layers being destroyed are the registered ones, so both pointers must become
    // null.
    app->director().replaceScene(SplashLayer::createScene());
    app->advance(0.1);
    EXPECT_EQ(TitleLayer::sharedScene(), nullptr);
    EXPECT_EQ(TitleLayer::sharedHUD(), nullptr);
}
