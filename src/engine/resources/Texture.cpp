// The texture registry and the PNG header reader that gives sizes without decoding.
#include "engine/resources/Texture.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/base/ProductName.h"
#include "engine/resources/FileUtils.h"

namespace moth {

namespace {

// A WebP's size from its first chunk: VP8 (lossy), VP8L (lossless) or VP8X (extended).
bool readWebpSize(const unsigned char* h, std::size_t n, int& width, int& height) {
    // The furthest byte read below is h[29], hence 30. Bytes 4 to 7 hold the file's length and are
    // not compared; byte 15 tells the three kinds apart.
    if (n < 30 || std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WEBPVP8", 7) != 0)
        return false;
    std::uint32_t w = 0, hgt = 0;
    if (h[15] == ' ') {
        // A key frame's start code, then 14-bit sizes (the top two bits are a scale).
        if (h[23] != 0x9d || h[24] != 0x01 || h[25] != 0x2a) return false;
        // Little-endian: bytes 0x40 0x01 give 0x140, a width of 320.
        w = (std::uint32_t{h[26]} | std::uint32_t{h[27]} << 8) & 0x3fff;
        hgt = (std::uint32_t{h[28]} | std::uint32_t{h[29]} << 8) & 0x3fff;
    } else if (h[15] == 'L') {
        if (h[20] != 0x2f) return false;
        const std::uint32_t bits = std::uint32_t{h[21]} | std::uint32_t{h[22]} << 8 |
                                   std::uint32_t{h[23]} << 16 | std::uint32_t{h[24]} << 24;
        // The lossless header packs both sizes less one into 28 bits, width lowest: a stored 319
        // means 320.
        w = (bits & 0x3fff) + 1;
        hgt = ((bits >> 14) & 0x3fff) + 1;
    } else if (h[15] == 'X') {
        // Here each size less one takes 24 bits, so the largest result, 16777216, still fits an
        // int.
        w = (std::uint32_t{h[24]} | std::uint32_t{h[25]} << 8 | std::uint32_t{h[26]} << 16) + 1;
        hgt = (std::uint32_t{h[27]} | std::uint32_t{h[28]} << 8 | std::uint32_t{h[29]} << 16) + 1;
    } else {
        return false;
    }
    // Only the lossy kind can give 0, as the other two add one.
    if (w == 0 || hgt == 0) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(hgt);
    return true;
}

} // namespace

bool readPngSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    unsigned char h[30];
    in.read(reinterpret_cast<char*>(h), sizeof h);
    // A short file leaves the end of h unset, so every read of h is preceded by a check of this
    // count. A PNG needs 24 bytes, as its height ends at byte 23.
    const std::size_t got = std::size_t(in.gcount());
    // The browser build ships WebP where it is smaller; the page decodes those.
    if (readWebpSize(h, got, width, height)) return true;
    if (got < 24) return false;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i)
        if (h[i] != signature[i]) return false;
    // The first chunk must be IHDR (length 13): width and height, big-endian.
    if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return false;
    auto be32 = [&](int at) {
        return (std::uint32_t{h[at]} << 24) | (std::uint32_t{h[at + 1]} << 16) |
               (std::uint32_t{h[at + 2]} << 8) | std::uint32_t{h[at + 3]};
    };
    // Bytes 00 00 02 00 read as 512.
    std::uint32_t w = be32(16), hgt = be32(20);
    // A side above 0x7fffffff would not fit the int it is returned in.
    if (w == 0 || hgt == 0 || w > 0x7fffffffu || hgt > 0x7fffffffu) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(hgt);
    return true;
}

// Empty means the picture may be decoded; a side of exactly kMaxImageSide still passes. Only the
// header is looked at, so damaged pixel data goes unnoticed here.
std::string checkPngForDecoding(const std::string& path) {
    int w = 0, h = 0;
    if (!readPngSize(path, w, h)) return "not a PNG or WebP picture";
    if (w > kMaxImageSide || h > kMaxImageSide)
        return std::to_string(w) + " x " + std::to_string(h) + " pixels is larger than the " +
               std::to_string(kMaxImageSide) + " x " + std::to_string(kMaxImageSide) + " limit";
    return {};
}

// Takes the caller's word for the size without opening the file. A size that is not positive
// leaves the earlier one in place.
Texture* TextureCache::add(const std::string& path, int pixelWidth, int pixelHeight,
                           float pointsPerPixel) {
    auto& slot = textures_[path];
    // Must be noted before the slot is filled, as an empty slot is the only sign of a new texture.
    const bool added = !slot;
    if (added) {
        slot = std::make_unique<Texture>();
        slot->path = path;
    }
    const int oldWidth = slot->pixelWidth, oldHeight = slot->pixelHeight;
    const float oldPpp = slot->pointsPerPixel;
    if (pixelWidth > 0 && pixelHeight > 0) {
        slot->pixelWidth = pixelWidth;
        slot->pixelHeight = pixelHeight;
    }
    slot->pointsPerPixel = pointsPerPixel;
    // Adding a texture again with the same values bumps nothing; a changed size or scale does, so
    // that quads built from the old ones are rebuilt.
    if (!added && (slot->pixelWidth != oldWidth || slot->pixelHeight != oldHeight ||
                   slot->pointsPerPixel != oldPpp))
        bumpRevision();
    // Comes after the size and scale are set, and once per texture, not on later calls.
    if (added && renderer_) renderer_->prepareTexture(slot->ref());
    return slot.get();
}

Texture* TextureCache::load(const std::string& path, float pointsPerPixel) {
    // A picture already registered is returned as it is, and pointsPerPixel is then not applied.
    if (Texture* t = find(path)) return t;
    std::string full = path;
    // A relative name is resolved first and looked up again, because add() below registers under
    // the full path.
    if (files_ && (path.empty() || path.front() != '/')) {
        full = files_->fullPathFor(path);
        if (full.empty()) return nullptr;
        if (Texture* t = find(full)) return t;
    }
    int w = 0, h = 0;
    if (!readPngSize(full, w, h)) return nullptr;
    if (w > kMaxImageSide || h > kMaxImageSide) {
        // As a missing picture: the game goes on without it.
        std::fprintf(stderr, "%simage %s: %s\n", productPrefix().c_str(), full.c_str(),
                     checkPngForDecoding(full).c_str());
        return nullptr;
    }
    return add(full, w, h, pointsPerPixel);
}

// Matches the exact path string and loads nothing.
Texture* TextureCache::find(const std::string& path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second.get();
}

} // namespace moth
