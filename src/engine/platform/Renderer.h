// What the scene graph hands to a backend: batches of textured, coloured quads in design points.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/base/Types.h"

namespace moth {

enum class BlendMode : std::uint8_t { Normal, Additive };

// Identifies a texture to the backend; the backend decodes and caches it by path on first use.
struct TextureRef {
    const std::string* path = nullptr; // full path of the image file; null draws untextured
    int pixelWidth = 0;
    int pixelHeight = 0;
};

struct Vertex {
    float x, y; // design points, origin bottom-left
    float u, v; // 0..1, v = 0 at the top row of the image
    Color4B color;
};

// Four vertices per quad in the order bottom-left, bottom-right, top-left, top-right.
struct QuadBatch {
    TextureRef texture;
    BlendMode blend = BlendMode::Normal;
    std::span<const Vertex> vertices;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(Color4B clear) = 0;
    virtual void drawQuads(const QuadBatch& batch) = 0;
    virtual void endFrame() = 0;
    // A texture the scene graph has just registered: a backend may start decoding it ahead of
    // its first use. It must still draw a texture it was never told of.
    virtual void prepareTexture(const TextureRef&) {}
    // Every picture the scenes on screen (the running one and one fading in) may show, hidden
    // ones too; told again whenever the scenes change and now and then. A backend may let the
    // others' pixels go and bring them back when they are wanted again.
    virtual void sceneTextures(std::span<const TextureRef> textures) { (void)textures; }
};

} // namespace moth
