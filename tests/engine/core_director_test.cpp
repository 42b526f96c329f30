// The director: fixed steps, the fade transition's order of events, pause and the stopped
// loop, scene changes at the safe point, batching and the scene dump.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/actions/Actions.h"
#include "engine/core/SceneQuery.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"

namespace moth::testing {
namespace {

class DirectorTest : public CoreTest {};

// Writes its lifecycle calls to a log the test owns, so comparing the whole vector checks the
// order, the number and the step of the calls of every scene in a test. The log and the director
// are held as bare pointers and must outlive the scene.
struct LoggedScene : Scene {
    std::vector<std::string>* log;
    std::string name;
    Director* dir;
    LoggedScene(std::vector<std::string>* l, std::string n, Director* d)
        : log(l), name(std::move(n)), dir(d) {}
    void say(const std::string& what) {
        log->push_back(name + " " + what + " @" + std::to_string(dir->frameCount()));
    }
    // In each override the entry is written before the base version runs. The base call has to
    // stay, since the override takes the place of Scene's own handling.
    void onEnter() override {
        say("enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        say("finish");
        Scene::onEnterTransitionDidFinish();
    }
    void onExit() override {
        say("exit");
        Scene::onExit();
    }
};

TEST_F(DirectorTest, FadeTransitionRunsBothScenesAndOrdersTheLifecycle) {
    auto first = std::make_unique<LoggedScene>(&log, "old", &director());
    int oldTicks = 0, newTicks = 0;
    // With an interval of 0 the timer fires in each step the scene gets, so the counter tells how
    // many steps the scene was run for.
    first->schedule(
        "t", [&](float) { ++oldTicks; }, 0.f);
    // The unique_ptr is moved into the director next, so a plain pointer is kept to tell the
    // scenes apart later.
    LoggedScene* old = first.get();
    director().runWithScene(std::move(first));
    steps(1);
    auto second = std::make_unique<LoggedScene>(&log, "new", &director());
    second->schedule(
        "t", [&](float) { ++newTicks; }, 0.f);
    LoggedScene* incoming = second.get();
    // The new scene enters inside this call, at frame 1, and both scenes are stepped from then on.
    // One second is 60 steps, with the switch at the 30th.
    director().replaceSceneWithFade(std::move(second), 1.f);
    EXPECT_TRUE(director().isInTransition());

    // Touches are ignored while it runs.
    bool touched = false;
    incoming->setTouchEnabled(true);
    incoming->touchBegan = [&](const Touch&) { return touched = true; };
    // Queuing only stores the touch; a later step hands it out, so the flag is checked after the
    // fade has run.
    director().queueTouch(TouchPhase::Began, {10, 10});
    director().queueTouch(TouchPhase::Ended, {10, 10});

    steps(29);
    EXPECT_EQ(director().runningScene(), old);
    director().draw(renderer);
    ASSERT_FALSE(renderer.batches.empty());
    // The fade quad is drawn last. After 29 of the 30 darkening steps an even ramp would stand
    // near 246 of 255, so the bound leaves some room.
    EXPECT_GT(renderer.batches.back().firstColor.a, 200); // nearly black over the old scene
    steps(1);
    EXPECT_EQ(director().runningScene(), incoming);
    steps(29);
    EXPECT_TRUE(director().isInTransition());
    // One step before the fade plus 59 in it. The new scene missed that first step and so has one
    // tick fewer.
    EXPECT_EQ(oldTicks, 60);
    EXPECT_EQ(newTicks, 59);
    steps(1);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_FALSE(touched);
    // The fade began after frame 1 and takes 60 steps, hence 61. The old scene exits only here,
    // although it stopped being the running scene at half way, and it does so before the new one
    // is told that its transition is finished.
    EXPECT_EQ(log, (std::vector<std::string>{"old enter @0", "old finish @0", "new enter @1",
                                             "old exit @61", "new finish @61"}));
    director().draw(renderer);
    EXPECT_TRUE(renderer.batches.empty()); // no fade quad once it is over
}

TEST_F(DirectorTest, TheNewSceneTakesTouchesFromTheFirstFrameItShows) {
    auto first = std::make_unique<LoggedScene>(&log, "old", &director());
    int oldTouches = 0, newTouches = 0, oldCancels = 0;
    first->setTouchEnabled(true);
    // The count is above zero once raised, so the handler counts the touch and returns true in one
    // expression.
    first->touchBegan = [&](const Touch&) { return ++oldTouches > 0; };
    first->touchCancelled = [&](const Touch&) { ++oldCancels; };
    director().runWithScene(std::move(first));
    steps(1);
    // A finger on the old scene when the fade starts stays the old scene's: it is called off.
    director().queueTouch(TouchPhase::Began, {10, 10});
    // The touch must reach the old scene in a step before the fade is requested, or there would be
    // nothing to call off.
    steps(1);
    auto second = std::make_unique<LoggedScene>(&log, "new", &director());
    second->setTouchEnabled(true);
    second->setTouchesWhileFadingIn(true);
    second->touchBegan = [&](const Touch&) { return ++newTouches > 0; };
    director().replaceSceneWithFade(std::move(second), 1.f);
    // While the old scene darkens, touches are ignored.
    steps(10);
    // The first Ended belongs to the finger already called off; the pair after it is a fresh tap.
    // Neither may reach a scene in this 11th step of the fade.
    director().queueTouch(TouchPhase::Ended, {10, 10});
    director().queueTouch(TouchPhase::Began, {10, 10});
    director().queueTouch(TouchPhase::Ended, {10, 10});
    steps(1);
    EXPECT_EQ(oldTouches, 1);
    EXPECT_EQ(oldCancels, 1);
    EXPECT_EQ(newTouches, 0);
    // From the frame the new scene shows (half way), it takes them, still fading in.
    steps(19);
    // 10 + 1 + 19 = 30 steps of the fade are done, so the new scene is on show and this tap is
    // handed out in the 31st.
    director().queueTouch(TouchPhase::Began, {10, 10});
    director().queueTouch(TouchPhase::Ended, {10, 10});
    steps(1);
    EXPECT_TRUE(director().isInTransition());
    EXPECT_EQ(newTouches, 1);
    EXPECT_EQ(oldTouches, 1);

    // A scene that does not ask for them waits for the end of its fade.
    int laterTouches = 0;
    auto third = std::make_unique<LoggedScene>(&log, "third", &director());
    third->setTouchEnabled(true);
    third->touchBegan = [&](const Touch&) { return ++laterTouches > 0; };
    // Requested 31 steps into the fade before it, which would need 29 more. This one must be over
    // 61 steps from here, so it cannot wait for the earlier fade to run out.
    director().replaceSceneWithFade(std::move(third), 1.f);
    steps(40);
    director().queueTouch(TouchPhase::Began, {10, 10});
    director().queueTouch(TouchPhase::Ended, {10, 10});
    // Step 41 of 60: the third scene is past the middle of its fade, where the second one already
    // took touches.
    steps(1);
    EXPECT_EQ(laterTouches, 0);
    steps(20);
    director().queueTouch(TouchPhase::Began, {10, 10});
    steps(1);
    EXPECT_EQ(laterTouches, 1);
}

TEST_F(DirectorTest, AFadeWaitsForPicturesStillArrivingWithTheOldSceneRunning) {
    engine_->files().setSearchPaths({std::string(VELMOTH_FIXTURE_DIR) + "/engine"});
    bool arriving = true;
    std::vector<std::string> asked;
    // Answering true for a path holds the fade back. The flag is captured by reference, so
    // clearing it further down lets the fade go, and only the sheet's path is ever reported as
    // arriving.
    director().setArrivals([&](const std::string& path) {
        asked.push_back(path);
        return arriving && path.find("sheet.png") != std::string::npos;
    });
    auto first = std::make_unique<LoggedScene>(&log, "old", &director());
    int oldTicks = 0, touches = 0;
    first->schedule(
        "t", [&](float) { ++oldTicks; }, 0.f);
    first->setTouchEnabled(true);
    first->touchBegan = [&](const Touch&) { return ++touches > 0; };
    LoggedScene* old = first.get();
    director().runWithScene(std::move(first));
    auto second = std::make_unique<LoggedScene>(&log, "new", &director());
    int newActions = 0;
    ASSERT_NE(second->addChild(Sprite::createWithImage("sheet.png")), nullptr);
    // Were the waiting scene being run, the 30 steps below (0.5 s) would bring this count to about
    // 5, so zero shows that its actions stand still.
    second->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++newActions; }))));
    director().replaceSceneWithFade(std::move(second), 1.f);
    steps(30);
    // Held: no fade, the old scene runs on, the new one has not entered, touches ignored.
    EXPECT_FALSE(director().isInTransition());
    EXPECT_TRUE(director().isWaitingForArrivals());
    EXPECT_EQ(director().runningScene(), old);
    EXPECT_EQ(oldTicks, 30);
    EXPECT_EQ(newActions, 0);
    director().queueTouch(TouchPhase::Began, {10, 10});
    director().queueTouch(TouchPhase::Ended, {10, 10});
    steps(1);
    EXPECT_EQ(touches, 0);
    EXPECT_FALSE(asked.empty());
    arriving = false;
    // The step that finds nothing arriving any more starts the fade, which is why the new scene
    // enters at 30 + 1 + 1 = 32. The full 60 steps follow, ending at 92.
    steps(1);
    EXPECT_TRUE(director().isInTransition());
    EXPECT_FALSE(director().isWaitingForArrivals());
    steps(60);
    EXPECT_NE(director().runningScene(), old);
    EXPECT_EQ(log, (std::vector<std::string>{"old enter @0", "old finish @0", "new enter @32",
                                             "old exit @92", "new finish @92"}));
}

TEST_F(DirectorTest, AFadeHoldsCoveredAtItsMiddleWhileTheNewScenesPicturesGoUp) {
    engine_->files().setSearchPaths({std::string(VELMOTH_FIXTURE_DIR) + "/engine"});
    bool comingUp = true;
    std::vector<std::string> asked;
    // Unlike the arrivals check, which delays the start of the fade, this one is asked only once
    // the old scene is covered, and true keeps the fade at its middle.
    director().setComingUp([&](const std::string& path) {
        asked.push_back(path);
        return comingUp;
    });
    auto first = std::make_unique<LoggedScene>(&log, "old", &director());
    LoggedScene* old = first.get();
    director().runWithScene(std::move(first));
    auto second = std::make_unique<LoggedScene>(&log, "new", &director());
    ASSERT_NE(second->addChild(Sprite::createWithImage("sheet.png")), nullptr);
    second->setTouchEnabled(true);
    // With touches allowed during the fade-in, a refused tap below can only come from the hold and
    // not from the default.
    second->setTouchesWhileFadingIn(true);
    int touches = 0;
    second->touchBegan = [&](const Touch&) { return ++touches > 0; };
    director().replaceSceneWithFade(std::move(second), 1.f);
    steps(29);
    EXPECT_TRUE(asked.empty()) << "asked before the old scene was covered";
    // 89 steps in all, well past the 60 that a fade without a hold would take.
    steps(60);
    // Held at the middle: still in the fade, the old scene fully covered, no touch taken.
    EXPECT_TRUE(director().isInTransition());
    EXPECT_EQ(director().runningScene(), old);
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked.back().find("sheet.png"), std::string::npos);
    director().queueTouch(TouchPhase::Began, {10, 10});
    director().queueTouch(TouchPhase::Ended, {10, 10});
    steps(1);
    EXPECT_EQ(touches, 0);
    comingUp = false;
    // The hold ends after step 90 and the fade-in still gets its whole half: 119 is the last step
    // inside the fade, 120 the one that ends it.
    steps(29);
    EXPECT_TRUE(director().isInTransition()) << "the fade-in was cut short by the hold";
    steps(2);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(log, (std::vector<std::string>{"old enter @0", "old finish @0", "new enter @0",
                                             "old exit @120", "new finish @120"}));
}

TEST_F(DirectorTest, ReplaceFromACallbackSwitchesAtTheSafePoint) {
    director().runWithScene(std::make_unique<LoggedScene>(&log, "a", &director()));
    Scene* a = director().runningScene();
    bool timerAfterRequest = false;
    // The request comes from an action of the very scene being replaced. Switching at once would
    // take the scene away while the step is still working on it, so the running scene must be
    // unchanged right after the call.
    a->runAction(CallFunc::create([&] {
        director().replaceScene(std::make_unique<LoggedScene>(&log, "b", &director()));
        EXPECT_EQ(director().runningScene(), a);
    }));
    a->schedule(
        "t", [&](float) { timerAfterRequest = true; }, 0.f);
    steps(1);
    EXPECT_TRUE(timerAfterRequest); // the old scene finished its step
    // Without a fade the order differs: the old scene exits before the new one enters, and the new
    // one finishes in the same step.
    EXPECT_EQ(log, (std::vector<std::string>{"a enter @0", "a finish @0", "a exit @1", "b enter @1",
                                             "b finish @1"}));
}

TEST_F(DirectorTest, PauseFreezesWorkButNotInputAndStoppedLoopDoesNothing) {
    Scene* scene = runScene();
    int ticks = 0, touches = 0;
    scene->schedule(
        "t", [&](float) { ++ticks; }, 0.f);
    scene->setTouchEnabled(true);
    scene->touchBegan = [&](const Touch&) {
        ++touches;
        return true;
    };
    director().pause();
    director().queueTouch(TouchPhase::Began, {5, 5});
    // Paused steps run no timers but still hand out touches, and a paused director still draws.
    steps(3);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(touches, 1);
    director().draw(renderer);
    EXPECT_EQ(renderer.frames, 1);
    director().resume();

    // Stopping goes further than pausing: total time stands still and draw() gives the renderer no
    // frame.
    director().stopAnimation();
    double t0 = director().totalTime();
    steps(3);
    director().draw(renderer);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(renderer.frames, 1);
    EXPECT_EQ(director().totalTime(), t0);
    director().startAnimation();
    steps(3);
    // Three ticks for three steps: the steps asked for while stopped are not made up afterwards.
    EXPECT_EQ(ticks, 3);
}

TEST_F(DirectorTest, AdvanceStepsInWholeFramesAndCarriesTheRest) {
    runScene();
    std::vector<double> observed;
    director().setStepObserver([&](double dt) { observed.push_back(dt); });
    for (int i = 0; i < 5; ++i) director().advance(0.01);
    EXPECT_EQ(observed.size(), 3u); // 0.05 s: three frames of 1/60, none lost to rounding
    // 0.05 s and 1 s make 1.05 s, or 63 frames of 1/60. One long call is worked off in full and
    // not cut down to a single frame.
    director().advance(1.0);
    EXPECT_EQ(director().frameCount(), 63u);
    // A broken frame time steps no world time.
    director().step(-1.f);
    director().step(std::nanf(""));
    EXPECT_EQ(director().frameCount(), 65u);
    EXPECT_NEAR(director().totalTime(), 1.05, 1e-6);
    // A step is given the whole frame length and not the 0.01 s passed to advance().
    EXPECT_DOUBLE_EQ(observed.front(), 1.0 / 60.0);
}

TEST_F(DirectorTest, FramePixelsMapToDesignPointsThroughTheShapeKeepingFit) {
    // The scale is 640 / 320 = 2, so the view is 960 high and starts at y = 120. Frame y runs down
    // and design y runs up: frame 120 is design 480, and frame 1080 is design 0.
    director().setFrameSize({640, 1200}); // taller than 2:3: bars above and below
    EXPECT_EQ(director().frameToDesign({0, 120}), Vec2(0, 480));
    EXPECT_EQ(director().frameToDesign({320, 600}), Vec2(160, 240));
    EXPECT_EQ(director().frameToDesign({640, 1080}), Vec2(320, 0));
    EXPECT_EQ(director().frameToDesign({100, 5}), Vec2(50, 480)); // a bar: the nearest edge
}

// The design height follows the frame's shape inside its range; beyond it the view keeps bars.
// The scene on screen keeps the size it was built for until the next one.
TEST_F(DirectorTest, DesignHeightFollowsTheFrameShapeWithinItsRange) {
    director().setDesignHeightRange(480, 720);
    struct Case {
        Size frame;
        float height;
    };
    // The width stays 320 and the height is 320 * frame height / frame width, held within 480 to
    // 720: 1080 x 2520 would give about 747 and is cut to 720, 1280 x 800 would give 200 and is
    // raised to 480. An empty frame gets the lower end.
    const Case cases[] = {{{320, 480}, 480}, {{640, 960}, 480},   {{390, 844}, 320 * 844 / 390.f},
                          {{320, 693}, 693}, {{1080, 2520}, 720}, {{1280, 800}, 480},
                          {{0, 0}, 480}};
    for (const Case& c : cases) {
        director().setFrameSize(c.frame);
        EXPECT_EQ(director().winSize(), Size(320, c.height))
            << c.frame.width << "x" << c.frame.height;
    }
    // A 390 x 844 phone has no bar: its top and bottom pixel rows are the game's.
    director().setFrameSize({390, 844});
    runScene();
    // winSize() is the size the next scene will be built for, shownSize() that of the scene on
    // screen. They agree here because the scene started after the frame size was set.
    EXPECT_EQ(director().shownSize(), director().winSize());
    const Rect view = director().viewFit().view();
    EXPECT_EQ(view, Rect(0, 0, 390, 844));
    EXPECT_EQ(director().frameToDesign({195, 0}).y, director().winSize().height);
    EXPECT_EQ(director().frameToDesign({195, 844}).y, 0);
    // Turned to 2:3, the scene on show keeps its shape (bars at the sides); the next one fills.
    director().setFrameSize({640, 960});
    EXPECT_EQ(director().winSize(), Size(320, 480));
    EXPECT_GT(director().shownSize().height, 690.f);
    // The shown height is still about 692.5, so the scale is 960 / 692.5, the view about 444 wide,
    // and each side bar about 98.
    EXPECT_GT(director().viewFit().view().origin.x, 90.f);
    runScene();
    EXPECT_EQ(director().shownSize(), Size(320, 480));
    EXPECT_EQ(director().viewFit().view(), Rect(0, 0, 640, 960));
    // No range: the design height stays fixed.
    director().setDesignHeightRange(0, 0);
    director().setFrameSize({390, 844});
    EXPECT_EQ(director().winSize(), Size(320, 480));
}

TEST(ViewFit, KeepsTheDesignShapeCentredWithBarsElsewhere) {
    struct Case {
        Size frame;
        Rect view;
    };
    // For 1366 x 768 the scale is 768 / 480 = 1.6, the view 512 wide and the left bar (1366 - 512)
    // / 2 = 427. For 321 x 1000 the height 481.5 becomes 481 and the bar 259.5 becomes 259, so
    // fractions are dropped.
    const Case cases[] = {
        {{640, 960}, {0, 0, 640, 960}},      // the design's shape: no bars
        {{1920, 1080}, {600, 0, 720, 1080}}, // wide screen: bars left and right
        {{1366, 768}, {427, 0, 512, 768}},   // laptop
        {{640, 1200}, {0, 120, 640, 960}},   // tall: bars above and below
        {{641, 961}, {0, 0, 641, 961}},      // within a unit of the shape: no bar
        {{321, 1000}, {0, 259, 321, 481}},   // odd sizes round to whole units
        {{0, 0}, {0, 0, 320, 480}},          // no frame yet: the design itself
    };
    for (const Case& c : cases) {
        const ViewFit fit(c.frame, {320, 480});
        EXPECT_EQ(fit.view().origin, c.view.origin) << c.frame.width << "x" << c.frame.height;
        EXPECT_EQ(fit.view().size, c.view.size) << c.frame.width << "x" << c.frame.height;
    }
}

TEST(ViewFit, TouchesInTheBarsAreRefusedAndTheViewMapsBothWays) {
    // The scale is 1080 / 480 = 2.25 and the view covers x from 600 to 1320, so frame (960, 540)
    // gives (360 / 2.25, 540 / 2.25) = (160, 240).
    const ViewFit fit({1920, 1080}, {320, 480});
    Vec2 d;
    EXPECT_FALSE(fit.toDesign({100, 500}, d));  // left bar
    EXPECT_FALSE(fit.toDesign({1800, 500}, d)); // right bar
    ASSERT_TRUE(fit.toDesign({960, 540}, d));
    EXPECT_EQ(d, Vec2(160, 240));
    // A point exactly on the view's corner still counts as inside.
    ASSERT_TRUE(fit.toDesign({600, 1080}, d));
    EXPECT_EQ(d, Vec2(0, 0));
    EXPECT_EQ(fit.toFrame({320, 480}), Vec2(1320, 0));
    // The clamped form never refuses: a point in the left bar moves to the nearest edge of the
    // design.
    EXPECT_EQ(fit.toDesignClamped({0, 0}), Vec2(0, 480));
    EXPECT_FLOAT_EQ(fit.scale(), 2.25f);
}

TEST_F(DirectorTest, ConsecutiveQuadsOfOneTextureShareABatch) {
    Scene* scene = runScene();
    TextureCache& tc = engine_->textures();
    const Texture* sheet = tc.add("/virtual/sheet.png", 64, 64, 1.f);
    const Texture* other = tc.add("/virtual/other.png", 32, 32, 1.f);
    SpriteFrame fa{"a", sheet, Rect(0, 0, 16, 16), false, {}, {16, 16}, {16, 16}};
    SpriteFrame fb{"b", other, Rect(0, 0, 8, 8), false, {}, {8, 8}, {8, 8}};
    // The lone quad of the other texture splits the sheet's quads into two batches. Joining them
    // across it would change the drawing order.
    for (const SpriteFrame* f : {&fa, &fa, &fb, &fa, &fa}) {
        auto s = std::make_unique<Sprite>();
        s->setSpriteFrame(f);
        scene->addChild(std::move(s));
    }
    scene->addChild(std::make_unique<ColorLayer>(Color4B{0, 0, 0, 128}), 10);
    director().draw(renderer);
    // Two sheet quads, one of the other texture, two sheet quads and the layer: six quads in four
    // batches.
    ASSERT_EQ(renderer.batches.size(), 4u);
    EXPECT_EQ(renderer.batches[0].quads, 2u);
    EXPECT_EQ(renderer.batches[1].texture, "/virtual/other.png");
    EXPECT_EQ(renderer.batches[2].quads, 2u);
    EXPECT_EQ(renderer.batches[3].texture, ""); // the dimmer, untextured
    EXPECT_EQ(renderer.batches[3].firstColor.a, 128);
}

TEST_F(DirectorTest, DumpHasTheDocumentedShape) {
    Scene* scene = runScene();
    const Texture* sheet = engine_->textures().add("/virtual/s.png", 64, 64, 1.f);
    SpriteFrame f{"blk00", sheet, Rect(0, 0, 40, 40), false, {}, {40, 40}, {40, 40}};
    auto s = std::make_unique<Sprite>();
    s->setSpriteFrame(&f);
    s->setPosition(21, 30.5f);
    s->setScale(0.4f);
    // The second argument is the z order and the third the tag, as the dump below shows.
    scene->addChild(std::move(s), 2, 5401);
    steps(3);
    director().pause();
    // The text is compared whole, so key order, spacing and number format all count. Three steps
    // make 0.05 s, written with six decimals, while other numbers are kept short: the float 0.4
    // prints as 0.4. The scene sits at (0, 0) but reports the middle of the 320 x 480 design as
    // its world point, and only the sprite has a frame key.
    EXPECT_EQ(dumpSceneJson(director()),
              "{\"time\":0.050000,\"paused\":true,\"scene\":{\"class\":\"Scene\",\"tag\":-1,"
              "\"z\":0,\"x\":0,\"y\":0,\"worldX\":160,\"worldY\":240,\"scaleX\":1,\"scaleY\":1,"
              "\"visible\":true,\"opacity\":255,\"children\":[{\"class\":\"Sprite\",\"tag\":5401,"
              "\"z\":2,\"x\":21,\"y\":30.5,\"worldX\":21,\"worldY\":30.5,\"scaleX\":0.4,"
              "\"scaleY\":0.4,\"visible\":true,\"opacity\":255,\"frame\":\"blk00\","
              "\"children\":[]}]}}");
}

} // namespace
} // namespace moth::testing
