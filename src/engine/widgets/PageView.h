// Horizontal pages the player swipes between; a release snaps to the nearest page. A drag that
// begins on a button inside a page becomes a swipe once it moves far enough sideways.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Layer.h"

namespace moth {

class PageView : public Layer {
public:
    explicit PageView(Size size);
    std::string className() const override { return "PageView"; }

    // Pages are laid side by side, each the view's width; page i at x = i * width.
    Node* addPage(std::unique_ptr<Node> page);
    std::size_t pageCount() const { return pages_.size(); }
    Node* page(std::size_t i) const { return pages_.at(i); }
    int currentPage() const { return current_; }
    void scrollToPage(int index, bool animated = true);

    bool onTouchBegan(const Touch& t) override;
    bool claimsTouchAt(Vec2 world) override;
    void onTouchMoved(const Touch& t) override;
    void onTouchEnded(const Touch& t) override;
    bool interceptsTouchMove(const Touch& t) override;

private:
    Node* content_ = nullptr; // holds the pages; moved to scroll
    std::vector<Node*> pages_;
    int current_ = 0;
    float dragStartX_ = 0.f, contentStartX_ = 0.f;
    bool dragging_ = false;
};

} // namespace moth
