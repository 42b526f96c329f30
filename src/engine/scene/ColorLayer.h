// A layer filled with one colour (dialog dimmers, fades).
#pragma once

#include "engine/scene/Layer.h"

namespace moth {

class ColorLayer : public Layer {
public:
    explicit ColorLayer(Color4B color); // full window
    ColorLayer(Color4B color, Size size);
    std::string className() const override { return "ColorLayer"; }
    void draw(RenderQueue& queue, const Affine& nodeToWorld, float opacity) override;
};

} // namespace moth
