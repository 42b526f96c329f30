// Spatial focus over the reachable buttons of the running scene.
#include "engine/widgets/MenuFocus.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/RenderQueue.h"
#include "engine/core/SceneQuery.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/PageView.h"

namespace moth {

namespace {

Rect worldRect(const MenuItem* item) {
    const Size s = item->contentSize();
    return transformRect(item->nodeToWorldTransform(), Rect(0.f, 0.f, s.width, s.height));
}

Vec2 centreOf(const Rect& r) {
    return {r.origin.x + r.size.width / 2.f, r.origin.y + r.size.height / 2.f};
}

Vec2 unitOf(Key k) {
    switch (k) {
    case Key::Left:
        return {-1.f, 0.f};
    case Key::Right:
        return {1.f, 0.f};
    case Key::Up:
        return {0.f, 1.f};
    default:
        return {0.f, -1.f};
    }
}

// The buttons a finger could press now: their centre on the screen, and a touch there would
// go to their own menu and press them (nothing in front, no dialog over the screen, takes it).
std::vector<MenuItem*> onScreen(Director& director) {
    std::vector<MenuItem*> out;
    Scene* scene = director.runningScene();
    if (!scene || director.isInTransition()) return out;
    const Size win = director.winSize();
    const std::vector<Node*> targets = director.touchTargetsFrontToBack();
    for (MenuItem* item : touchableMenuItems(scene)) {
        const Vec2 c = centreOf(worldRect(item));
        if (c.x < 0.f || c.x > win.width || c.y < 0.f || c.y > win.height) continue;
        auto* menu = dynamic_cast<Menu*>(Director::touchReceiverAt(targets, c));
        if (menu && menu->itemAtPoint(c) == item) out.push_back(item);
    }
    return out;
}

// Reading order: rows from the top (centres within a few points share a row), left to right
// within a row; the buttons that come last after all the others.
bool readsBefore(MenuItem* a, MenuItem* b) {
    if (a->isFocusLast() != b->isFocusLast()) return !a->isFocusLast();
    const Vec2 ca = centreOf(worldRect(a)), cb = centreOf(worldRect(b));
    constexpr float kRowSlack = 8.f;
    if (std::fabs(ca.y - cb.y) > kRowSlack) return ca.y > cb.y;
    return ca.x < cb.x;
}

MenuItem* firstInReadingOrder(const std::vector<MenuItem*>& items) {
    MenuItem* first = nullptr;
    for (MenuItem* item : items)
        if (!first || readsBefore(item, first)) first = item;
    return first;
}

PageView* pagedView(Scene* scene) {
    for (Node* n : allNodes(scene))
        if (auto* view = dynamic_cast<PageView*>(n); view && view->isVisibleInTree()) return view;
    return nullptr;
}

} // namespace

MenuItem* MenuFocus::focused() const {
    if (!focused_ || scene_ != director_.runningScene()) return nullptr;
    // Buttons come and go with dialogs and pages: only one still reachable keeps the focus.
    const std::vector<MenuItem*> items = onScreen(director_);
    return std::find(items.begin(), items.end(), focused_) != items.end() ? focused_ : nullptr;
}

bool MenuFocus::focusedCentre(Vec2& centre) const {
    const MenuItem* item = focused();
    if (!item) return false;
    centre = centreOf(worldRect(item));
    return true;
}

bool MenuFocus::move(Key direction) {
    const std::vector<MenuItem*> items = onScreen(director_);
    MenuItem* from = focused();
    if (!from) {
        // The first key shows the focus on the screen's first choice, whatever its direction.
        MenuItem* first = firstInReadingOrder(items);
        if (!first) return false;
        focusOn(first);
        return true;
    }
    const Vec2 d = unitOf(direction);
    const bool sideways = d.y == 0.f;
    const Vec2 origin = centreOf(worldRect(from));
    MenuItem* best = nullptr;
    float bestScore = 0.f;
    for (MenuItem* item : items) {
        if (item == from) continue;
        const Vec2 c = centreOf(worldRect(item));
        const float along = (c.x - origin.x) * d.x + (c.y - origin.y) * d.y;
        const float across = std::fabs((c.x - origin.x) * d.y - (c.y - origin.y) * d.x);
        if (along < 1.f) continue;
        // Sideways stays within its row's cone, so the end of a row turns the page instead.
        if (from && sideways && across > along) continue;
        // The buttons that come last are reached only when no main choice lies that way.
        const float score =
            along + 2.f * across + (item->isFocusLast() && !from->isFocusLast() ? 1e4f : 0.f);
        if (!best || score < bestScore) {
            best = item;
            bestScore = score;
        }
    }
    if (!best) return false;
    focusOn(best);
    return true;
}

bool MenuFocus::cycle(int delta) {
    std::vector<MenuItem*> items = onScreen(director_);
    if (items.empty()) return false;
    std::stable_sort(items.begin(), items.end(), readsBefore);
    const auto at = std::find(items.begin(), items.end(), focused());
    const int n = int(items.size());
    int next = delta >= 0 ? 0 : n - 1;
    if (at != items.end()) next = ((int(at - items.begin()) + (delta >= 0 ? 1 : -1)) % n + n) % n;
    focusOn(items[std::size_t(next)]);
    return true;
}

void MenuFocus::focusOn(MenuItem* item) {
    // The old item may have gone with its scene: only one still in the running scene is told.
    if (stillInScene(focused_)) focused_->setFocused(false);
    if (director_.runningScene() != scene_) before_.clear();
    focused_ = item;
    scene_ = director_.runningScene();
    shown_ = item != nullptr;
    if (item) item->setFocused(true);
}

void MenuFocus::follow() {
    if (!shown_ || !focused_) return;
    if (scene_ != director_.runningScene()) {
        focusOn(nullptr);
        return;
    }
    if (focused()) return;
    // The focused button was covered (a dialog opened) or went away (a dialog closed): the
    // focus goes to the dialog's first button, or back to where it was before the dialog.
    const std::vector<MenuItem*> items = onScreen(director_);
    if (items.empty()) return; // a dialog still on its way in: wait for its buttons
    while (!before_.empty()) {
        MenuItem* back = before_.back();
        before_.pop_back();
        if (std::find(items.begin(), items.end(), back) != items.end()) {
            focusOn(back);
            return;
        }
    }
    MenuItem* covered = focused_;
    focusOn(firstInReadingOrder(items));
    if (stillInScene(covered)) before_.push_back(covered);
}

bool MenuFocus::stillInScene(MenuItem* item) const {
    if (!item || scene_ != director_.runningScene()) return false;
    for (Node* n : allNodes(scene_))
        if (n == item) return true;
    return false;
}

bool MenuFocus::turnPage(int delta) {
    PageView* view = pagedView(director_.runningScene());
    if (!view) return false;
    const int target = view->currentPage() + delta;
    if (target < 0 || target >= int(view->pageCount())) return false;
    view->scrollToPage(target);
    focusOn(nullptr);
    return true;
}

void MenuFocus::drawMark(RenderQueue& queue) const {
    const MenuItem* item = focused();
    if (!item) return;
    const Rect r = worldRect(item);
    // A light frame with a dark rim reads on both the bright buttons and the dark boards.
    auto frame = [&](float grow, float width, Color4B colour) {
        const float x0 = r.origin.x - grow, y0 = r.origin.y - grow;
        const float x1 = r.maxX() + grow, y1 = r.maxY() + grow;
        const Rect bars[4] = {{x0, y0, x1 - x0, width},
                              {x0, y1 - width, x1 - x0, width},
                              {x0, y0, width, y1 - y0},
                              {x1 - width, y0, width, y1 - y0}};
        for (const Rect& b : bars) {
            const Vertex q[4] = {{b.origin.x, b.origin.y, 0, 0, colour},
                                 {b.maxX(), b.origin.y, 0, 0, colour},
                                 {b.origin.x, b.maxY(), 0, 0, colour},
                                 {b.maxX(), b.maxY(), 0, 0, colour}};
            queue.addQuad(TextureRef{}, BlendMode::Normal, q);
        }
    };
    frame(4.f, 4.f, {40, 24, 0, 220});
    frame(3.f, 2.f, {255, 214, 0, 255});
}

} // namespace moth
