// The keyboard focus over a scene's buttons: where each direction goes, what loses it, the
// page turns, and the mark drawn over the scene.
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/scene/Sprite.h"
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
        {Key::Down, true, top[0]},   // comes in on the first in reading order
        {Key::Right, true, top[1]},  //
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
    EXPECT_TRUE(focus.move(Key::Left)); // comes in on the first in reading order again
    EXPECT_EQ(focus.focused(), top[1]);
    runScene();
    steps(1);
    EXPECT_EQ(focus.focused(), nullptr);
}

TEST_F(FocusTest, ADialogTakesTheFocusAndNothingItCoversIsACandidate) {
    Scene* scene = runScene();
    MenuItem* share = button(scene, 60, 440); // above everything, but it comes last
    share->setFocusLast(true);
    MenuItem* first = button(scene, 160, 400);
    MenuItem* second = button(scene, 160, 300);
    // A modal board over the middle with two buttons of its own; the page buttons outside it
    // are covered all the same.
    auto board = std::make_unique<Sprite>();
    board->setContentSize({200, 120});
    board->setAnchorPoint({0.5f, 0.5f});
    board->setPosition(160, 240);
    board->setVisible(false);
    board->setModal(true);
    Sprite* dialog = scene->addChild(std::move(board), 5);
    MenuItem* yes = button(dialog, 50, 60);
    MenuItem* no = button(dialog, 150, 60);
    steps(1);
    MenuFocus focus(director());

    ASSERT_TRUE(focus.move(Key::Up)); // any key comes in on the first main choice
    EXPECT_EQ(focus.focused(), first);
    EXPECT_TRUE(focus.move(Key::Down));
    EXPECT_EQ(focus.focused(), second);
    EXPECT_FALSE(focus.move(Key::Down));
    EXPECT_TRUE(focus.move(Key::Up));
    EXPECT_EQ(focus.focused(), first);
    EXPECT_TRUE(focus.move(Key::Up)); // the last ones when nothing else lies that way
    EXPECT_EQ(focus.focused(), share);
    EXPECT_TRUE(focus.move(Key::Down));

    dialog->setVisible(true);
    focus.follow();
    EXPECT_EQ(focus.focused(), yes); // the dialog's first button
    EXPECT_TRUE(focus.move(Key::Right));
    EXPECT_EQ(focus.focused(), no);
    EXPECT_FALSE(focus.move(Key::Up)); // the buttons outside are covered too
    EXPECT_FALSE(focus.move(Key::Left) && focus.move(Key::Left));
    // A touch anywhere else stops at the board, as the focus says.
    EXPECT_EQ(director().touchReceiverAt(Vec2(160, 400)), dialog);
    EXPECT_NE(director().touchReceiverAt(Vec2(160 - 50, 240)), dialog); // its Yes button

    dialog->setVisible(false);
    focus.follow();
    EXPECT_EQ(focus.focused(), first); // back where it was before the dialog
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
