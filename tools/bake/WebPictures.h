// The browser build's pictures: the baked PNGs recompressed as WebP, which every current
// browser engine decodes and which moves a fraction of the bytes over a phone's network.
#pragma once

#include <string>

namespace bake {

class WebPictures {
public:
    // Writes `out` as a lossy WebP (alpha kept exactly) of the PNG at `png`, scaled to fit
    // within `width` x `height` pixels when they are given (0 keeps its own size), at
    // `quality` 0-100. False with the reason in `error`.
    static bool write(const std::string& png, const std::string& out, float quality, int width,
                      int height, std::string* error);
    // Every PNG in `dir` is written as X.webp beside it; where the WebP is at least a tenth
    // smaller the PNG is removed, else the WebP is. Returns how many were replaced, or -1
    // with the reason in `error`.
    static int convertFolder(const std::string& dir, float quality, std::string* error);
};

} // namespace bake
