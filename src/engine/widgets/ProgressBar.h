// A bar progress timer: shows the part of a sprite given by the percentage, growing from the
// midpoint along the change rate ((0, 1): from the bottom upwards).
#pragma once

#include <memory>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace moth {

class ProgressBar : public Node {
public:
    explicit ProgressBar(std::unique_ptr<Sprite> sprite);
    static std::unique_ptr<ProgressBar> create(std::unique_ptr<Sprite> sprite);
    std::string className() const override { return "ProgressBar"; }

    void setMidpoint(Vec2 m) { midpoint_ = m; }
    Vec2 midpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 r) { rate_ = r; }
    Vec2 barChangeRate() const { return rate_; }
    void setPercentage(float p); // clamped to 0..100
    float getPercentage() const { return percentage_; }
    Sprite* sprite() const { return sprite_.get(); }
    // The part of the sprite's content rect shown now, in node space; false when none is.
    bool visibleRect(Rect& out) const;

    void draw(RenderQueue& queue, const Affine& nodeToWorld, float opacity) override;
    void appendDumpFields(std::string& json) const override;

private:
    std::unique_ptr<Sprite> sprite_;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percentage_ = 0.f;
};

} // namespace moth
