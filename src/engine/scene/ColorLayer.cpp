// A coloured rectangle as a layer; its colour's alpha becomes the layer's opacity, so fades
// act on it like on any other node, but not on its children.
#include "engine/scene/ColorLayer.h"

#include "engine/core/RenderQueue.h"

namespace moth {

ColorLayer::ColorLayer(Color4B color) {
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    // The alpha is the layer's own colour: a dimmer's dialogs are drawn over it at full
    // strength, not at the dimmer's transparency.
    setCascadeOpacity(false);
}

ColorLayer::ColorLayer(Color4B color, Size size) : ColorLayer(color) {
    setContentSize(size);
}

void ColorLayer::draw(RenderQueue& queue, const Affine& nodeToWorld, float opacity) {
    Size s = contentSize();
    Color3B c = color();
    Color4B vc{c.r, c.g, c.b, static_cast<std::uint8_t>(opacity * 255.f + 0.5f)};
    if (vc.a == 0) return;
    Vec2 bl = nodeToWorld.apply({0, 0}), br = nodeToWorld.apply({s.width, 0});
    Vec2 tl = nodeToWorld.apply({0, s.height}), tr = nodeToWorld.apply({s.width, s.height});
    const Vertex quad[4] = {{bl.x, bl.y, 0, 1, vc},
                            {br.x, br.y, 1, 1, vc},
                            {tl.x, tl.y, 0, 0, vc},
                            {tr.x, tr.y, 1, 0, vc}};
    queue.addQuad(TextureRef{}, BlendMode::Normal, quad);
}

} // namespace moth
