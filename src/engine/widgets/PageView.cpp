// Paged container: the content node slides under the finger; a release snaps to the nearest
// page, or to the next one after a flick past a fifth of the width.
#include "engine/widgets/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/core/Touch.h"

namespace moth {

namespace {
constexpr int kScrollActionTag = 0x5c011;
constexpr float kScrollSeconds = 0.25f;
// Sideways travel after which a drag that began on a button becomes a swipe.
constexpr float kDragThreshold = 10.f;
} // namespace

PageView::PageView(Size size) {
    setContentSize(size);
    setTouchEnabled(true);
    content_ = addChild(std::make_unique<Node>());
}

Node* PageView::addPage(std::unique_ptr<Node> page) {
    page->setPosition(static_cast<float>(pages_.size()) * contentSize().width, 0.f);
    Node* p = content_->addChild(std::move(page));
    pages_.push_back(p);
    return p;
}

void PageView::scrollToPage(int index, bool animated) {
    if (pages_.empty()) return;
    current_ = std::clamp(index, 0, static_cast<int>(pages_.size()) - 1);
    Vec2 target{-static_cast<float>(current_) * contentSize().width, 0.f};
    content_->stopActionByTag(kScrollActionTag);
    if (!animated || !content_->isRunning()) {
        content_->setPosition(target);
        return;
    }
    Action* a = content_->runAction(MoveTo::create(kScrollSeconds, target));
    a->setTag(kScrollActionTag);
}

bool PageView::claimsTouchAt(Vec2 world) {
    if (!isVisibleInTree()) return false;
    const Size s = contentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(convertToNodeSpace(world));
}

bool PageView::onTouchBegan(const Touch& t) {
    if (!claimsTouchAt(t.location)) return false;
    dragging_ = true;
    dragStartX_ = t.location.x;
    contentStartX_ = content_->positionX();
    content_->stopActionByTag(kScrollActionTag);
    return true;
}

bool PageView::interceptsTouchMove(const Touch& t) {
    if (!isVisibleInTree() || pages_.size() < 2) return false;
    Vec2 local = convertToNodeSpace(t.startLocation);
    Size s = contentSize();
    if (!Rect(0, 0, s.width, s.height).containsPoint(local)) return false;
    if (std::fabs(t.location.x - t.startLocation.x) < kDragThreshold) return false;
    // Take the drag over from the button; it counts from where the finger went down.
    dragging_ = true;
    dragStartX_ = t.startLocation.x;
    contentStartX_ = content_->positionX();
    content_->stopActionByTag(kScrollActionTag);
    return true;
}

void PageView::onTouchMoved(const Touch& t) {
    if (!dragging_) return;
    float w = contentSize().width;
    float minX = -static_cast<float>(pages_.empty() ? 0 : pages_.size() - 1) * w;
    float x = std::clamp(contentStartX_ + (t.location.x - dragStartX_), minX, 0.f);
    content_->setPosition(x, content_->positionY());
}

void PageView::onTouchEnded(const Touch& t) {
    if (!dragging_) return;
    dragging_ = false;
    float w = contentSize().width;
    if (pages_.empty() || w <= 0.f) return;
    float dx = t.location.x - dragStartX_;
    int nearest = static_cast<int>(std::lround(-content_->positionX() / w));
    int target = nearest;
    // A flick past a fifth of the width turns the page even if it is not half way.
    if (nearest == current_ && std::fabs(dx) > w / 5.f) target = current_ + (dx < 0.f ? 1 : -1);
    scrollToPage(target, true);
}

} // namespace moth
