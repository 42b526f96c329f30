// Touch dispatch (front to back, swallowing, hidden subtrees), menus and the page view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/core/SceneQuery.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/PageView.h"

namespace moth::testing {
namespace {

// Sends touches through the director's queue and reads back, from a shared log, who received them
// and in what order. A queued touch is delivered by the next step, so the helpers queue first and
// step afterwards. Plain listeners log the phases they get, and buttons log their name when
// activated, which lets one vector comparison check both the receivers and the absence of others.
// Tests that reuse the log clear it between parts.
class TouchTest : public CoreTest {
protected:
    void SetUp() override { scene = runScene(); }

    // Both phases are queued before a single step, so press and release arrive within the same
    // frame.
    void tap(Vec2 p) {
        director().queueTouch(TouchPhase::Began, p);
        director().queueTouch(TouchPhase::Ended, p);
        steps(1);
    }
    void touch(TouchPhase phase, Vec2 p) {
        director().queueTouch(phase, p);
        steps(1);
    }
    // A listener that logs what it gets and claims when asked to.
    Node* listener(Node* parent, const std::string& name, bool claims, int z = 0) {
        // The parent owns the new node; the returned pointer is for further set-up.
        Node* n = parent->addChild(std::make_unique<Node>(), z);
        n->setTouchEnabled(true);
        // The return value decides the claim. Moves and releases are logged too, so a listener
        // that got them without claiming would show up.
        n->touchBegan = [this, name, claims](const Touch&) {
            log.push_back(name + " began");
            return claims;
        };
        n->touchMoved = [this, name](const Touch&) { log.push_back(name + " moved"); };
        n->touchEnded = [this, name](const Touch&) { log.push_back(name + " ended"); };
        return n;
    }
    // A button of a given size; its pictures have no texture, only a size and a name.
    std::unique_ptr<MenuItemSprite> button(const std::string& name, Size size = {60, 40}) {
        auto normal = std::make_unique<Sprite>();
        normal->setContentSize(size);
        auto pressed = std::make_unique<Sprite>();
        pressed->setContentSize(size);
        return std::make_unique<MenuItemSprite>(std::move(normal), std::move(pressed),
                                                [this, name](MenuItem*) { log.push_back(name); });
    }

    Scene* scene = nullptr;
};

TEST_F(TouchTest, AskedFrontToBackAndTheClaimantSwallowsTheTouch) {
    Node* back = listener(scene, "back", true, 0);
    Node* mid = listener(back, "mid", false, 0); // drawn after its parent
    listener(back, "under", true, -1);           // drawn before its parent
    listener(scene, "front", false, 5);
    (void)mid;
    touch(TouchPhase::Began, {10, 10});
    touch(TouchPhase::Moved, {12, 10});
    touch(TouchPhase::Ended, {12, 10});
    // "under" would have claimed but is missing, because the search stops at "back". The two that
    // declined see nothing of the later phases.
    EXPECT_EQ(log, (std::vector<std::string>{"front began", "mid began", "back began", "back moved",
                                             "back ended"}));
}

TEST_F(TouchTest, HiddenSubtreesGetNoTouch) {
    // In front of the visible listener and ready to claim, so without hiding the holder its child
    // would take the tap.
    Node* holder = scene->addChild(std::make_unique<Node>(), 1);
    listener(holder, "hidden child", true);
    listener(scene, "visible", true, 0);
    holder->setVisible(false);
    tap({1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"visible began", "visible ended"}));
}

TEST_F(TouchTest, MenuSelectsFollowsTheFingerAndActivatesOnRelease) {
    auto menu = Menu::create(button("left"), button("right"));
    Menu* m = scene->addChild(std::move(menu));
    m->alignItemsHorizontallyWithPadding(20);
    std::vector<MenuItem*> items = m->items();
    ASSERT_EQ(items.size(), 2u);
    // 60 + 20 + 60 wide, centred on the window's centre.
    EXPECT_EQ(items[0]->position(), Vec2(-40, 0));
    // The centres lie (60 + 20) / 2 = 40 either side of the menu's own position, hence 120 and 200
    // in the window.
    EXPECT_EQ(items[1]->position(), Vec2(40, 0));
    const Vec2 left{120, 240}, right{200, 240}, outside{160, 400};

    tap(left);
    EXPECT_EQ(log, std::vector<std::string>{"left"});
    log.clear();

    touch(TouchPhase::Began, left);
    auto* l = static_cast<MenuItemSprite*>(items[0]);
    EXPECT_TRUE(l->isSelected());
    EXPECT_TRUE(l->pressedSprite()->isVisible());
    EXPECT_FALSE(l->normalSprite()->isVisible());
    // The selection follows the finger from item to item without a new press.
    touch(TouchPhase::Moved, right);
    EXPECT_FALSE(l->isSelected());
    EXPECT_TRUE(items[1]->isSelected());
    touch(TouchPhase::Moved, outside);
    EXPECT_FALSE(items[1]->isSelected());
    touch(TouchPhase::Ended, outside);
    // Letting go outside every item activates nothing, although the press began on one.
    EXPECT_TRUE(log.empty());
    touch(TouchPhase::Began, left);
    touch(TouchPhase::Moved, right);
    touch(TouchPhase::Ended, right);
    // The item under the release counts, not the one pressed first.
    EXPECT_EQ(log, std::vector<std::string>{"right"});
}

TEST_F(TouchTest, HiddenOrDisabledItemsAndHiddenMenusTakeNoTap) {
    auto under = std::make_unique<Menu>();
    // Both buttons sit at the window's centre, so a tap the upper one cannot take falls through to
    // this one and the log names which got it.
    under->addItem(button("under"));
    scene->addChild(std::move(under));
    Layer* layer = scene->addChild(std::make_unique<Layer>(), 1);
    Menu* top = layer->addChild(std::make_unique<Menu>());
    MenuItem* item = top->addItem(button("top"));
    const Vec2 centre{160, 240};

    struct Case {
        const char* what;
        std::function<void()> set, reset;
        const char* expected;
    };
    std::vector<Case> cases = {
        {"shown", [] {}, [] {}, "top"},
        {"hidden item", [&] { item->setVisible(false); }, [&] { item->setVisible(true); }, "under"},
        {"disabled item", [&] { item->setEnabled(false); }, [&] { item->setEnabled(true); },
         "under"},
        {"hidden menu", [&] { top->setVisible(false); }, [&] { top->setVisible(true); }, "under"},
        {"hidden ancestor", [&] { layer->setVisible(false); }, [&] { layer->setVisible(true); },
         "under"},
        {"disabled menu", [&] { top->setEnabled(false); }, [&] { top->setEnabled(true); }, "under"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        c.set();
        tap(centre);
        EXPECT_EQ(log, std::vector<std::string>{c.expected});
        // Undone after each case, so that just one obstacle is in force at a time.
        c.reset();
    }
}

TEST_F(TouchTest, ToggleSwitchesStateBeforeCallingBack) {
    std::vector<std::unique_ptr<MenuItem>> states;
    states.push_back(button("on"));
    states.push_back(button("off"));
    // Neither state has this index, so a call-back that never ran would be noticed.
    int seen = -1;
    auto toggle = std::make_unique<MenuItemToggle>(std::move(states), [&](MenuItem* s) {
        // The call-back is passed the toggle itself. Reading 1 here on the first tap shows that
        // the index had already moved on from 0.
        seen = static_cast<MenuItemToggle*>(s)->selectedIndex();
    });
    MenuItemToggle* t = toggle.get();
    Menu* m = scene->addChild(std::make_unique<Menu>());
    m->addItem(std::move(toggle));
    tap({160, 240});
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(t->selectedItem()->isVisible());
    tap({160, 240});
    // With two states the second tap wraps round to the first.
    EXPECT_EQ(seen, 0);
}

TEST_F(TouchTest, RemovingTheClaimantInsideItsHandlerIsSafe) {
    Node* n = listener(scene, "n", true);
    // The handler removes its own node and still claims the touch, so the claim is made by a node
    // already on its way out.
    n->touchBegan = [this, n](const Touch&) {
        n->removeFromParent();
        log.push_back("removed");
        return true;
    };
    touch(TouchPhase::Began, {5, 5});
    touch(TouchPhase::Moved, {6, 6}); // the claimant is gone: nothing is delivered
    touch(TouchPhase::Ended, {6, 6});
    EXPECT_EQ(log, std::vector<std::string>{"removed"});

    Menu* m = scene->addChild(std::make_unique<Menu>());
    MenuItem* it = m->addItem(button("gone"));
    // Here the item's call-back removes the menu holding it, while that menu is still handling the
    // release.
    it->setCallback([m](MenuItem*) { m->removeFromParent(); });
    tap({160, 240});
    steps(1);
    EXPECT_EQ(scene->childCount(), 0u);
}

TEST_F(TouchTest, PageViewSwipesSnapsAndLeavesTapsToItsButtons) {
    PageView* pv = scene->addChild(std::make_unique<PageView>(Size{320, 480}));
    for (int i = 0; i < 3; ++i) {
        auto page = std::make_unique<Node>();
        Menu* m = page->addChild(std::make_unique<Menu>());
        m->addItem(button("page" + std::to_string(i)));
        pv->addPage(std::move(page));
    }
    const Vec2 centre{160, 240};
    // A press without a drag passes through the page view to the button on the page.
    tap(centre);
    EXPECT_EQ(log, std::vector<std::string>{"page0"});
    log.clear();

    struct Swipe {
        float to;
        int page;
    };
    // Less than half way but past a fifth: the next page; a short drag springs back.
    for (Swipe s : {Swipe{60, 1}, Swipe{130, 1}, Swipe{-100, 2}, Swipe{300, 1}}) {
        SCOPED_TRACE(s.to);
        touch(TouchPhase::Began, centre);
        touch(TouchPhase::Moved, {s.to, 240});
        touch(TouchPhase::Ended, {s.to, 240});
        // Half a second lets the page glide to its place before the position is compared exactly.
        steps(30);
        EXPECT_EQ(pv->currentPage(), s.page);
        // The pages share a parent that slides as a whole, by one page width of 320 for each page.
        EXPECT_EQ(pv->page(0)->parent()->positionX(), -320.f * static_cast<float>(s.page));
    }
    EXPECT_TRUE(log.empty()); // the drags that began on buttons never pressed them
    tap(centre);
    EXPECT_EQ(log, std::vector<std::string>{"page1"});
}

} // namespace
} // namespace moth::testing
