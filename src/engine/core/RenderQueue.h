// Collects quads during a visit and hands them to the renderer in batches: consecutive quads
// with the same texture and blend mode go out as one call. Reuses its storage every frame.
#pragma once

#include <vector>

#include "engine/platform/Renderer.h"

namespace moth {

class RenderQueue {
public:
    // Design size and the frame size: vertices are in design points, the renderer scales.
    void begin(Renderer* renderer);
    // One quad: bottom-left, bottom-right, top-left, top-right.
    void addQuad(const TextureRef& tex, BlendMode blend, const Vertex (&quad)[4]);
    void flush();
    std::size_t quadCount() const { return quads_; }
    std::size_t batchCount() const { return batches_; }

private:
    Renderer* renderer_ = nullptr;
    std::vector<Vertex> vertices_;
    TextureRef currentTex_;
    BlendMode currentBlend_ = BlendMode::Normal;
    std::size_t quads_ = 0, batches_ = 0;
};

} // namespace moth
