// A layer filled with one colour (dialog dimmers, fades).
#pragma once

#include "engine/scene/Layer.h"

namespace moth {

class ColorLayer : public Layer {
public:
    // Full window. Its opacity (the colour's alpha) does not cascade to its children.
    explicit ColorLayer(Color4B color);
    ColorLayer(Color4B color, Size size);
    std::string className() const override { return "ColorLayer"; }
    void draw(RenderQueue& queue, const Affine& nodeToWorld, float opacity) override;
};

} // namespace moth
