// Collects quads during a visit and hands them to the renderer in batches: consecutive quads
// with the same texture and blend mode go out as one call. Reuses its storage every frame.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/platform/Renderer.h"

namespace moth {

class RenderQueue {
public:
    // Design size and the frame size: vertices are in design points, the renderer scales.
    void begin(Renderer* renderer);
    // One quad: bottom-left, bottom-right, top-left, top-right.
    void addQuad(const TextureRef& tex, BlendMode blend, const Vertex (&quad)[4]) {
        Vertex* v = quadSlot(tex, blend);
        for (int i = 0; i < 4; ++i) v[i] = quad[i];
    }
    // Room for one quad in the current batch, to be written in place (same order as addQuad)
    // before the queue is used again. Saves a copy for pictures that build vertices anyway.
    Vertex* quadSlot(const TextureRef& tex, BlendMode blend) {
        // Textures are told apart by their path's address, as the renderer caches them.
        if (used_ != 0 && (tex.path != currentTex_.path || blend != currentBlend_)) flush();
        if (used_ == 0) {
            currentTex_ = tex;
            currentBlend_ = blend;
        }
        if (used_ + 4 > vertices_.size()) grow();
        Vertex* v = vertices_.data() + used_;
        used_ += 4;
        ++quads_;
        return v;
    }
    void flush();
    std::size_t quadCount() const { return quads_; }
    std::size_t batchCount() const { return batches_; }

private:
    void grow();

    Renderer* renderer_ = nullptr;
    // Only the first used_ vertices are this batch's; the rest is room kept from earlier frames.
    std::vector<Vertex> vertices_;
    std::size_t used_ = 0;
    TextureRef currentTex_;
    BlendMode currentBlend_ = BlendMode::Normal;
    std::size_t quads_ = 0, batches_ = 0;
};

} // namespace moth
