// The keyboard focus over a scene's buttons: where each direction goes, what loses it, the
// page turns, and the mark drawn over the scene.
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuFocus.h"
#include "engine/widgets/PageView.h"

namespace {

using namespace moth;
using moth::testing::CoreTest;

class FocusTest : public CoreTest {
protected:
    // A button 60 x 40 centred at (x, y) in design points, in a menu at the origin.
    MenuItem* button(Node* parent, float x, float y) {
        auto menu = std::make_unique<Menu>();
        menu->setPosition(0, 0);
        auto item = std::make_unique<MenuItem>();
        item->setContentSize({60, 40});
        item->setPosition(x, y);
        MenuItem* added = menu->addItem(std::move(item));
        parent->addChild(std::move(menu));
        return added;
    }
};

TEST_F(FocusTest, ArrowsGoToTheNearestButtonThatWayAndRowsEndAtTheirCone) {
    Scene* scene = runScene();
    // Two rows of three, and one wide button below them, off to the left.
    MenuItem* top[3] = {button(scene, 60, 400), button(scene, 160, 400), button(scene, 260, 400)};
    MenuItem* mid[3] = {button(scene, 60, 300), button(scene, 160, 300), button(scene, 260, 300)};
    MenuItem* low = button(scene, 90, 100);
    button(scene, 160, 700); // off the screen: never focused
    steps(1);
    MenuFocus focus(director());
    EXPECT_EQ(focus.focused(), nullptr);

    struct Step {
        Key key;
        bool moves;
        MenuItem* lands;
    };
    const Step walk[] = {
        {Key::Down, true, top[1]},   // comes in from the top edge, at the middle
        {Key::Right, true, top[2]},  //
        {Key::Right, false, top[2]}, // the row's end: nothing that way
        {Key::Down, true, mid[2]},   //
        {Key::Left, true, mid[1]},   //
        {Key::Left, true, mid[0]},   //
        {Key::Left, false, mid[0]},  //
        {Key::Down, true, low},      // the nearest below, though not straight below
        {Key::Up, true, mid[0]},     //
        {Key::Up, true, top[0]},     //
        {Key::Up, false, top[0]},    // the off-screen button is not a place to go
    };
    for (std::size_t i = 0; i < std::size(walk); ++i) {
        EXPECT_EQ(focus.move(walk[i].key), walk[i].moves) << "step " << i;
        EXPECT_EQ(focus.focused(), walk[i].lands) << "step " << i;
    }
    Vec2 centre;
    ASSERT_TRUE(focus.focusedCentre(centre));
    EXPECT_EQ(centre, Vec2(60, 400));
    // The focused button says so in dumps; the ones it left do not.
    EXPECT_TRUE(top[0]->isFocused());
    EXPECT_FALSE(mid[0]->isFocused() || low->isFocused() || top[2]->isFocused());

    // A button that cannot be touched any more loses the focus; a new scene drops it.
    top[0]->setVisible(false);
    EXPECT_EQ(focus.focused(), nullptr);
    EXPECT_FALSE(focus.focusedCentre(centre));
    EXPECT_TRUE(focus.move(Key::Left)); // comes in from the right edge again
    EXPECT_EQ(focus.focused(), mid[2]);
    runScene();
    steps(1);
    EXPECT_EQ(focus.focused(), nullptr);
}

TEST_F(FocusTest, TheMarkIsDrawnOverTheSceneOnlyWhileSomethingHasTheFocus) {
    Scene* scene = runScene();
    button(scene, 160, 240);
    steps(1);
    MenuFocus focus(director());
    director().setOverlay([&](RenderQueue& q) { focus.drawMark(q); });
    auto quadsDrawn = [&] {
        director().draw(renderer);
        std::size_t n = 0;
        for (const auto& b : renderer.batches) n += b.quads;
        return n;
    };
    EXPECT_EQ(quadsDrawn(), 0u);
    ASSERT_TRUE(focus.move(Key::Down));
    EXPECT_EQ(quadsDrawn(), 8u); // a dark rim and a light frame, four sides each
    focus.hide();
    EXPECT_EQ(quadsDrawn(), 0u);
    director().setOverlay({});
}

TEST_F(FocusTest, PagesTurnWithinTheirRangeAndTheFocusLeavesTheOldPage) {
    Scene* scene = runScene();
    auto view = std::make_unique<PageView>(Size(320, 480));
    for (int i = 0; i < 3; ++i) {
        auto page = std::make_unique<Layer>();
        button(page.get(), 160, 240);
        view->addPage(std::move(page));
    }
    PageView* pages = scene->addChild(std::move(view));
    steps(1);
    MenuFocus focus(director());
    ASSERT_TRUE(focus.move(Key::Down));
    EXPECT_FALSE(focus.turnPage(-1)); // the first page
    EXPECT_NE(focus.focused(), nullptr);
    EXPECT_TRUE(focus.turnPage(1));
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_EQ(focus.focused(), nullptr);
    EXPECT_TRUE(focus.turnPage(1));
    EXPECT_FALSE(focus.turnPage(1)); // the last page
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_FALSE(focus.turnPage(-3));
}

} // namespace
