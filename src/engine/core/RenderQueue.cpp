// Batching of quads: a run of quads with one texture and one blend mode is one renderer call.
#include "engine/core/RenderQueue.h"

#include <algorithm>
#include <span>

namespace moth {

void RenderQueue::begin(Renderer* renderer) {
    renderer_ = renderer;
    used_ = 0; // the storage stays: no allocation once the busiest batch has been seen
    currentTex_ = {};
    currentBlend_ = BlendMode::Normal;
    quads_ = 0;
    batches_ = 0;
}

void RenderQueue::grow() {
    vertices_.resize(std::max<std::size_t>(256, vertices_.size() * 2));
}

void RenderQueue::flush() {
    if (used_ == 0) return;
    ++batches_;
    if (renderer_)
        renderer_->drawQuads(QuadBatch{currentTex_, currentBlend_,
                                       std::span<const Vertex>(vertices_.data(), used_)});
    used_ = 0;
}

} // namespace moth
