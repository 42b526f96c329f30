// Bar progress timers: the visible part of the sprite is a sub-rectangle that grows from the
// midpoint along the change rate as the percentage rises.
#include "engine/widgets/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RenderQueue.h"
#include "engine/core/SceneQuery.h"

namespace moth {

ProgressBar::ProgressBar(std::unique_ptr<Sprite> sprite) : sprite_(std::move(sprite)) {
    setAnchorPoint({0.5f, 0.5f});
    if (sprite_) setContentSize(sprite_->contentSize());
}

std::unique_ptr<ProgressBar> ProgressBar::create(std::unique_ptr<Sprite> sprite) {
    return std::make_unique<ProgressBar>(std::move(sprite));
}

void ProgressBar::setPercentage(float p) {
    if (std::isnan(p)) p = 0.f;
    percentage_ = std::clamp(p, 0.f, 100.f);
}

bool ProgressBar::visibleRect(Rect& out) const {
    if (!sprite_) return false;
    const Size size = sprite_->contentSize();
    const float alpha = percentage_ / 100.f;
    // Along an axis with rate 0 the bar is always full; with rate 1 it shows `alpha` of it.
    auto range = [&](float mid, float rate, float extent, float& lo, float& hi) {
        mid = std::clamp(mid, 0.f, 1.f);
        rate = std::clamp(rate, 0.f, 1.f);
        const float shown = 1.f - rate + rate * alpha;
        lo = (mid - mid * shown) * extent;
        hi = (mid + (1.f - mid) * shown) * extent;
    };
    float x0, x1, y0, y1;
    range(midpoint_.x, rate_.x, size.width, x0, x1);
    range(midpoint_.y, rate_.y, size.height, y0, y1);
    if (x1 <= x0 || y1 <= y0) return false;
    out = Rect(x0, y0, x1 - x0, y1 - y0);
    return true;
}

void ProgressBar::draw(RenderQueue& queue, const Affine& nodeToWorld, float opacity) {
    if (!sprite_ || opacity <= 0.f) return;
    Rect shown;
    if (!visibleRect(shown)) return;
    // The sprite's picture in node space (it may be trimmed, flipped or stored turned).
    Vertex pic[4];
    if (!sprite_->pictureQuad(pic, Affine::identity(), opacity)) return;
    const float px0 = pic[0].x, py0 = pic[0].y;
    const float pw = pic[3].x - pic[0].x, ph = pic[3].y - pic[0].y;
    if (pw == 0.f || ph == 0.f) return;
    const float lo[2] = {std::max(shown.minX(), std::min(px0, px0 + pw)),
                         std::max(shown.minY(), std::min(py0, py0 + ph))};
    const float hi[2] = {std::min(shown.maxX(), std::max(px0, px0 + pw)),
                         std::min(shown.maxY(), std::max(py0, py0 + ph))};
    if (hi[0] <= lo[0] || hi[1] <= lo[1]) return;

    // Texture coordinates vary linearly across the picture, so a sub-rectangle's corners are
    // the bilinear blend of the picture's corners.
    auto corner = [&](float x, float y) {
        const float s = (x - px0) / pw, t = (y - py0) / ph;
        auto mix = [&](float a0, float a1, float a2, float a3) {
            return (a0 * (1 - s) + a1 * s) * (1 - t) + (a2 * (1 - s) + a3 * s) * t;
        };
        Vertex v = pic[0];
        const Vec2 p = nodeToWorld.apply({x, y});
        v.x = p.x;
        v.y = p.y;
        v.u = mix(pic[0].u, pic[1].u, pic[2].u, pic[3].u);
        v.v = mix(pic[0].v, pic[1].v, pic[2].v, pic[3].v);
        return v;
    };
    const Vertex quad[4] = {corner(lo[0], lo[1]), corner(hi[0], lo[1]), corner(lo[0], hi[1]),
                            corner(hi[0], hi[1])};
    queue.addQuad(sprite_->textureRef(), BlendMode::Normal, quad);
}

void ProgressBar::appendDumpFields(std::string& json) const {
    json += ",\"percentage\":";
    appendJsonNumber(json, percentage_);
}

} // namespace moth
