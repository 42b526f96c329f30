// Every screen on the baked art, with both sheet sets, at the largest values its read-outs
// can show: each label lies inside the art behind it with a margin (or inside the window
// where nothing is behind it), and no two labels overlap, badges through their hops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardBoxes.h"
#include "HeadlessGameTest.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneQuery.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "findgame/FindGameHUD.h"
#include "findgame/FindGameLayer.h"
#include "hud/GameHUD.h"
#include "hud/GameStoryHUD.h"
#include "hud/StopLayer.h"
#include "hud/StoryStopLayer.h"
#include "menus/StageHUD.h"
#include "menus/StageLayer.h"
#include "menus/TitleHUD.h"
#include "menus/TitleLayer.h"
#include "play/GameLayer.h"
#include "play/GameStoryLayer.h"
#include "shell/Util.h"
#include "state/GameSettings.h"

namespace {

// In world units, the gap each label must keep from the edges of its art, or of the window when it
// has no art.
constexpr float kMargin = 1.f;

// The bounding box is in the parent's coordinates, so two opposite corners go through the parent
// to reach world space. A mirrored ancestor can swap them, hence the min and fabs that keep the
// size positive. The node must have a parent, which is why check() skips the layer it is given.
moth::Rect worldBox(moth::Node* n) {
    const moth::Rect r = n->boundingBox();
    const moth::Vec2 a = n->parent()->convertToWorldSpace({r.minX(), r.minY()});
    const moth::Vec2 b = n->parent()->convertToWorldSpace({r.maxX(), r.maxY()});
    return moth::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                      std::fabs(b.y - a.y));
}

// Touching the margin still counts as inside: with margin 1 and art from 0 to 100, a label from 1
// to 99 passes and one starting at 0.5 fails.
bool inside(const moth::Rect& in, const moth::Rect& out, float margin) {
    return in.minX() >= out.minX() + margin && in.maxX() <= out.maxX() - margin &&
           in.minY() >= out.minY() + margin && in.maxY() <= out.maxY() - margin;
}

// The parameter picks the sheet set: true loads the sheets named for a frame height of 960, false
// those for 480.
class LayoutTest : public HeadlessGameTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        startEngine({VELMOTH_ASSET_DIR});
        const float frameHeight = GetParam() ? 960.f : 480.f;
        for (int i = 0; i < Util::kSheetCount; ++i) {
            std::string error;
            // A sheet that fails to load ends SetUp with a fatal failure, so googletest skips the
            // test body instead of measuring a screen without its art.
            ASSERT_TRUE(app->engine().frames().addSheet(Util::sheetName(i, frameHeight), &error))
                << error;
        }
    }

    // The first scene has to be started and later ones replace it, so one test can show several
    // screens in turn.
    void show(std::unique_ptr<moth::Scene> scene) {
        if (app->director().runningScene())
            app->director().replaceScene(std::move(scene));
        else
            app->director().runWithScene(std::move(scene));
        // Gives the scene change time to run before the caller fetches the shared HUD or measures
        // anything.
        app->advance(0.1);
    }

    // The labels of `layer` against the sprites behind them; `hopping` labels are checked
    // at the top of their hop as well.
    void check(moth::Node* layer, const std::string& screen,
               const std::vector<std::string>& hopping = {}, float hop = 0) {
        SCOPED_TRACE(screen);
        const moth::Size win = app->director().winSize();
        const moth::Rect window(0, 0, win.width, win.height);
        std::vector<moth::Rect> arts;
        std::vector<BoardBox> labels;
        for (moth::Node* n : moth::allNodes(layer)) {
            // Hidden, fully transparent and, below, empty labels cannot collide with anything the
            // player sees, so they are left out.
            if (n == layer || !n->isVisibleInTree() || n->opacity() == 0) continue;
            if (auto* l = dynamic_cast<moth::BitmapLabel*>(n)) {
                if (l->getString().empty()) continue;
                moth::Rect box = worldBox(l);
                // The box grows upwards only and keeps its lower edge, so it covers the label at
                // rest, at the top of its hop and everywhere between.
                for (const std::string& h : hopping)
                    if (l->getString() == h)
                        box = moth::Rect(box.minX(), box.minY(), box.size.width,
                                         box.size.height + hop);
                labels.push_back({l->getString(), box});
            } else if (dynamic_cast<moth::Sprite*>(n)) {
                moth::Rect box = worldBox(n);
                // Full-window pictures are backgrounds, not the art made for a read-out.
                if (box.size.width * box.size.height < 0.9f * win.width * win.height)
                    arts.push_back(box);
            }
        }
        // Without any label the loops below would check nothing and the test would pass on a blank
        // screen.
        ASSERT_FALSE(labels.empty());
        for (const BoardBox& l : labels) {
            const moth::Vec2 centre(l.box.midX(), l.box.midY());
            // Of the sprites under the label's centre the smallest counts as its art: with a 60x20
            // button on a 200x100 panel, the label must fit the button. The pointer stays valid
            // because arts no longer changes.
            const moth::Rect* behind = nullptr;
            for (const moth::Rect& a : arts)
                if (a.containsPoint(centre) &&
                    (!behind ||
                     a.size.width * a.size.height < behind->size.width * behind->size.height))
                    behind = &a;
            if (behind) {
                EXPECT_TRUE(inside(l.box, *behind, kMargin))
                    << "\"" << l.what << "\" " << l.box.minX() << "," << l.box.minY() << " "
                    << l.box.size.width << "x" << l.box.size.height << " leaves its art "
                    << behind->minX() << "," << behind->minY() << " " << behind->size.width << "x"
                    << behind->size.height;
            } else {
                EXPECT_TRUE(inside(l.box, window, kMargin))
                    << "\"" << l.what << "\" leaves the window";
            }
        }
        // Each overlap is a non-fatal failure, so one run reports them all, with the vertical
        // extent of every label to show which ones meet.
        for (const std::string& o : overlaps(labels)) {
            std::string detail;
            for (const BoardBox& l : labels)
                detail += l.what + "@" + std::to_string(l.box.minY()) + ".." +
                          std::to_string(l.box.maxY()) + " ";
            ADD_FAILURE() << "overlap: " << o << " | " << detail;
        }
    }

    GameSettings* gs() { return GameSettings::sharedSettings(); }
};

TEST_P(LayoutTest, ArcadeHUDAtItsLargestValues) {
    for (int mode = 0; mode < 4; ++mode) {
        show(GameLayer::scene(mode));
        app->advance(6.0); // the entry and the "Start!" banner are over
        PlayHUD* h = GameLayer::sharedHUD();
        h->setLifeString(100);
        h->setATKProgressTimer(90);
        h->setCoinString(999);
        // Score and depth are written straight to their labels, leaving the run's own settings
        // untouched.
        h->scoreLabel()->setString("9999999");
        h->depthLabel()->setString("9999");
        // 99 * 60 + 59 is 5999 seconds, the 99 min 59 s used as the longest time throughout these
        // tests.
        h->updateRunPanel(99 * 60 + 59);
        check(h, "arcade mode " + std::to_string(mode));
    }
}

TEST_P(LayoutTest, StoryHUDAtItsLargestValues) {
    show(GameStoryLayer::scene(99));
    app->advance(6.0); // the entry and the "Start!" banner are over
    PlayHUD* h = GameStoryLayer::sharedHUD();
    h->setLifeString(100);
    h->setATKProgressTimer(90);
    h->setCoinString(999);
    h->updateRunPanel(99 * 60 + 59);
    check(h, "story stage 99");
}

TEST_P(LayoutTest, ArcadePauseAndResultWithRecordsBeaten) {
    store().setDouble("BestTime", 95.2);
    show(GameLayer::scene(0));
    app->advance(6.0); // the entry and the "Start!" banner are over
    GameLayer::sharedHUD()->stopTapped(nullptr);
    check(GameLayer::sharedStopLayer(), "pause");
    // The pause has to be lifted first, or the time advanced below would not bring up the result.
    app->director().resume();
    gs()->setDistance(1000);
    gs()->setScore(9999999);
    gs()->setTime(99 * 60 + 59.0);
    gs()->setCoin(999);
    // A shorter time is the better one: the stored 5999.5 s is half a second slower than the run's
    // 5999 s, so the run beats it and its badge is there to measure.
    store().setDouble("BestTime", 99 * 60 + 59.5);
    GameLayer::sharedStopLayer()->showGameOver();
    app->advance(1.0);
    check(GameLayer::sharedStopLayer(), "result", {"New", "Bonus!"}, StopLayer::kBadgeHop);
}

TEST_P(LayoutTest, StoryResultAtItsLargestValues) {
    show(GameStoryLayer::scene(1));
    app->advance(6.0);
    gs()->setDistance(9999);
    gs()->setScore(9999999);
    gs()->setTime(99 * 60 + 59.0);
    gs()->setCoin(999);
    GameStoryLayer::sharedStopLayer()->showGameOver();
    app->advance(2.0);
    // check() ignores hidden labels and would pass on whatever else is visible, so the largest
    // score must first be found on screen.
    bool shown = false;
    for (moth::Node* n : moth::allNodes(GameStoryLayer::sharedStopLayer()))
        if (auto* l = dynamic_cast<moth::BitmapLabel*>(n); l && l->isVisibleInTree())
            shown |= l->getString() == "9999999";
    EXPECT_TRUE(shown) << "the result is on screen";
    check(GameStoryLayer::sharedStopLayer(), "story result");
}

TEST_P(LayoutTest, MenusAtTheirLargestValues) {
    // These screens take their numbers from the store, so the values are written before each scene
    // is created.
    store().setInt("LifeKey", 99);
    store().setDouble("TotalCoinKey", 999);
    show(StageLayer::createScene());
    check(StageLayer::sharedHUD(), "stage select");

    store().setDouble("BestTime", 99 * 60 + 59);
    store().setDouble("BestFiveScore", 9999999);
    store().setDouble("BestThousandScore", 9999999);
    store().setInt("BestDistance", 9999);
    show(TitleLayer::scene());
    // The mode select opens from the title's arcade button; if the tap fails the test stops rather
    // than measuring the wrong screen.
    ASSERT_TRUE(app->tapFrame("btnArcade_OFF"));
    app->advance(0.5);
    check(TitleLayer::sharedHUD(), "mode select");
}

TEST_P(LayoutTest, WordFindStopwatchAtItsLargestTime) {
    show(FindGameLayer::scene());
    app->advance(1.0);
    FindGameHUD* h = FindGameLayer::sharedHUD();
    ASSERT_NE(h, nullptr);
    h->setTimerString(99 * 60 + 59);
    check(h, "word find");
}

// Every test runs once per sheet set, and its name ends in "normal" or "hd" instead of an index.
INSTANTIATE_TEST_SUITE_P(BothSheetSets, LayoutTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "hd" : "normal"; });

} // namespace
