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

// The buttons a finger could press now: reachable and with their centre on the screen.
std::vector<MenuItem*> onScreen(Director& director) {
    std::vector<MenuItem*> out;
    Scene* scene = director.runningScene();
    if (!scene || director.isInTransition()) return out;
    const Size win = director.winSize();
    for (MenuItem* item : touchableMenuItems(scene)) {
        const Vec2 c = centreOf(worldRect(item));
        if (c.x >= 0.f && c.x <= win.width && c.y >= 0.f && c.y <= win.height) out.push_back(item);
    }
    return out;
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
    const Vec2 d = unitOf(direction);
    const bool sideways = d.y == 0.f;
    MenuItem* from = focused();
    Vec2 origin;
    if (from) {
        origin = centreOf(worldRect(from));
    } else {
        // From the middle of the edge the move comes from.
        const Size win = director_.winSize();
        origin = {win.width / 2.f - d.x * win.width, win.height / 2.f - d.y * win.height};
    }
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
        const float score = along + 2.f * across;
        if (!best || score < bestScore) {
            best = item;
            bestScore = score;
        }
    }
    if (!best) return false;
    focusOn(best);
    return true;
}

void MenuFocus::focusOn(MenuItem* item) {
    // The old item may have gone with its scene: only one still in the running scene is told.
    if (focused_ && scene_ == director_.runningScene()) {
        for (Node* n : allNodes(scene_)) {
            if (n == focused_) {
                focused_->setFocused(false);
                break;
            }
        }
    }
    focused_ = item;
    scene_ = director_.runningScene();
    if (item) item->setFocused(true);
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
