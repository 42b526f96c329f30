// A texture as the scene graph knows it: a file and its pixel size. Pixels live in the backend.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/platform/Renderer.h"

namespace moth {

struct Texture {
    std::string path; // full path of the PNG
    int pixelWidth = 0;
    int pixelHeight = 0;
    // Design points per pixel: 1 for normal sheets, 0.5 for "-hd" sheets.
    float pointsPerPixel = 1.f;

    TextureRef ref() const { return {&path, pixelWidth, pixelHeight}; }
};

// Textures by full path. Sizes come from sheet metadata or from the PNG header, never from
// decoding, so the headless backend needs no image library.
class FileUtils;

class TextureCache {
public:
    // Where load() looks up relative names; the engine binds its own FileUtils.
    void bind(const FileUtils* files) { files_ = files; }
    // The renderer told of every newly registered texture, so it can decode ahead.
    void bindRenderer(Renderer* renderer) { renderer_ = renderer; }

    // Registers (or returns) the texture of a file whose size is already known.
    Texture* add(const std::string& path, int pixelWidth, int pixelHeight, float pointsPerPixel);
    // Looks the file up (a relative name through the bound search path); reads the size from
    // its PNG header. Null when missing or not a PNG.
    Texture* load(const std::string& path, float pointsPerPixel = 1.f);
    Texture* find(const std::string& path) const;
    void clear() { textures_.clear(); }

    // Changes whenever a registered texture or sprite frame is changed in place (a sheet or
    // image registered again with other sizes): pictures that keep their quads between frames
    // compare it to know when to rebuild them.
    static std::uint32_t revision() { return revision_; }
    static void bumpRevision() { ++revision_; }

private:
    const FileUtils* files_ = nullptr;
    Renderer* renderer_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Texture>> textures_;
    static inline std::uint32_t revision_ = 0;
};

// A texel edge (a whole number of texels) as a texture coordinate: edge / size, made the least
// larger where needed so that multiplied back by the size it gives no less than the edge. SDL's
// software renderer copies a rectangle quad as whole texels, truncating u * size: on a side that
// is no power of two, edge / size alone may come back a hair under the edge, and the copy would
// start a texel early, in the transparent padding around the frame.
inline float texelCoord(float edge, float size) {
    float u = edge / size;
    while (u * size < edge) u = std::nextafter(u, 2.f);
    return u;
}

// Width and height from a PNG's IHDR chunk or a WebP's first chunk (the browser build's
// pictures); false when the file is neither.
bool readPngSize(const std::string& path, int& width, int& height);

// The widest and tallest picture decoded: twice the largest sheet the game ships (2048), so a
// huge or lying header is refused before decoding takes gigabytes.
constexpr int kMaxImageSide = 4096;
// Empty when the PNG at `path` may be decoded; else why not (not a PNG, or too large).
std::string checkPngForDecoding(const std::string& path);

} // namespace moth
