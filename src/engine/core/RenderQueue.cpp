// Batching of quads: a run of quads with one texture and one blend mode is one renderer call.
#include "engine/core/RenderQueue.h"

namespace moth {

void RenderQueue::begin(Renderer* renderer) {
    renderer_ = renderer;
    vertices_.clear(); // keeps its capacity: no allocation once the frame size has been seen
    currentTex_ = {};
    currentBlend_ = BlendMode::Normal;
    quads_ = 0;
    batches_ = 0;
}

void RenderQueue::addQuad(const TextureRef& tex, BlendMode blend, const Vertex (&quad)[4]) {
    if (!vertices_.empty() && (tex.path != currentTex_.path || blend != currentBlend_)) flush();
    if (vertices_.empty()) {
        currentTex_ = tex;
        currentBlend_ = blend;
    }
    vertices_.insert(vertices_.end(), quad, quad + 4);
    ++quads_;
}

void RenderQueue::flush() {
    if (vertices_.empty()) return;
    ++batches_;
    if (renderer_) renderer_->drawQuads(QuadBatch{currentTex_, currentBlend_, vertices_});
    vertices_.clear();
}

} // namespace moth
