// Where the design area sits on a frame of any size: the largest rectangle of the design's
// shape, centred, with bars on the sides or above and below. Drawing and input both map
// through it, so a touch lands where the picture is.
#pragma once

#include "engine/base/Types.h"

namespace moth {

class ViewFit {
public:
    ViewFit() = default;
    ViewFit(Size frame, Size design);

    // The design area on the frame, in frame units (origin top-left, as windows count),
    // whole units so that bars have sharp edges. A frame of the design's shape has no bars.
    Rect view() const { return view_; }
    // Frame units per design point (the same both ways).
    float scale() const { return scale_; }

    // A frame point (origin top-left) in design points (origin bottom-left); false when the
    // point lies in a bar.
    bool toDesign(Vec2 framePoint, Vec2& design) const;
    // The same, with points in the bars moved to the nearest edge of the view.
    Vec2 toDesignClamped(Vec2 framePoint) const;
    // A design point on the frame (origin top-left).
    Vec2 toFrame(Vec2 design) const;

private:
    Size design_{320.f, 480.f};
    Rect view_{0.f, 0.f, 320.f, 480.f};
    float scale_ = 1.f;
};

} // namespace moth
