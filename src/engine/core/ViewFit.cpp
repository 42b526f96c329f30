// The shape-keeping fit of the design area on a frame.
#include "engine/core/ViewFit.h"

#include <algorithm>
#include <cmath>

namespace moth {

// A design without positive area returns at once and leaves the header's 320 by 480 defaults. An
// empty frame keeps scale 1 and a view the size of the design, so the mappings still have a usable
// rectangle.
ViewFit::ViewFit(Size frame, Size design) {
    if (design.width <= 0 || design.height <= 0) return;
    design_ = design;
    if (frame.width <= 0 || frame.height <= 0) {
        view_ = Rect(0.f, 0.f, design.width, design.height);
        return;
    }
    // The smaller ratio lets both sides fit. A 1000 by 600 frame with a 320 by 480 design gives
    // 3.125 and 1.25, so the view is 400 by 600, starting at x = 300.
    scale_ = std::min(frame.width / design.width, frame.height / design.height);
    // Rounded to whole units; a frame within half a unit of the shape keeps no bar at all.
    const float w = std::min(frame.width, std::round(design.width * scale_));
    const float h = std::min(frame.height, std::round(design.height * scale_));
    view_ = Rect(std::floor((frame.width - w) / 2.f), std::floor((frame.height - h) / 2.f), w, h);
}

bool ViewFit::toDesign(Vec2 p, Vec2& design) const {
    const Rect& v = view_;
    if (p.x < v.origin.x || p.y < v.origin.y || p.x > v.maxX() || p.y > v.maxY()) return false;
    design = toDesignClamped(p);
    return true;
}

Vec2 ViewFit::toDesignClamped(Vec2 p) const {
    const Rect& v = view_;
    const float x = std::clamp(p.x, v.origin.x, v.maxX()) - v.origin.x;
    const float y = std::clamp(p.y, v.origin.y, v.maxY()) - v.origin.y;
    // Taken from the rounded view rather than from scale_, so the view's edges land exactly on the
    // design's edges.
    const float sx = v.size.width > 0 ? design_.width / v.size.width : 1.f;
    const float sy = v.size.height > 0 ? design_.height / v.size.height : 1.f;
    return {x * sx, design_.height - y * sy};
}

Vec2 ViewFit::toFrame(Vec2 d) const {
    const Rect& v = view_;
    const float sx = design_.width > 0 ? v.size.width / design_.width : 1.f;
    const float sy = design_.height > 0 ? v.size.height / design_.height : 1.f;
    return {v.origin.x + d.x * sx, v.origin.y + (design_.height - d.y) * sy};
}

} // namespace moth
