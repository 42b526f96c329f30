// Scaled, unturned and turned copies of pictures for the software renderer.
#include "engine/backends/sdl/SoftCopyCache.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace moth {

namespace {

// Enough for every picture of a few screens at the sizes they are drawn (play needs some
// 8 MB at -hd); past it the copies not drawn for two seconds go at once.
constexpr std::size_t kBudgetBytes = 32u << 20;
constexpr std::uint64_t kBusyStaleFrames = 120;

} // namespace

bool SoftCopyCache::plain(const SDL_Vertex* q) {
    return q[0].tex_coord.y == q[1].tex_coord.y && q[0].tex_coord.x == q[2].tex_coord.x &&
           q[1].tex_coord.x > q[0].tex_coord.x && q[0].tex_coord.y > q[2].tex_coord.y;
}

bool SoftCopyCache::Key::operator==(const Key& o) const {
    return source == o.source && width == o.width && height == o.height && turn == o.turn &&
           std::memcmp(uv, o.uv, sizeof uv) == 0;
}

std::size_t SoftCopyCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.source);
    auto mix = [&h](std::uint32_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    for (float f : k.uv) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        mix(bits);
    }
    mix(std::uint32_t(k.width));
    mix(std::uint32_t(k.height));
    mix(std::uint32_t(k.turn));
    return h;
}

SoftCopyCache::Key SoftCopyCache::keyOf(SDL_Texture* source, const SDL_Vertex* quad, int width,
                                        int height, int turn) {
    Key k{source, {}, width, height, turn};
    for (int i = 0; i < 4; ++i) {
        k.uv[2 * i] = quad[i].tex_coord.x;
        k.uv[2 * i + 1] = quad[i].tex_coord.y;
    }
    return k;
}

void SoftCopyCache::beginFrame(int outWidth, int outHeight) {
    ++frame_;
    madeThisFrame_ = 0;
    if (outWidth != outWidth_ || outHeight != outHeight_) {
        clear();
        outWidth_ = outWidth;
        outHeight_ = outHeight;
    }
    if (frame_ % kSightingFrames == 0) {
        seen_.clear();
        dropStale();
    }
}

bool SoftCopyCache::seenOften(const Key& key) {
    Seen& s = seen_[key];
    if (s.frame != frame_) {
        s.frame = frame_;
        ++s.frames;
    }
    return s.frames >= kSightings;
}

template <class Drop>
void SoftCopyCache::dropWhere(Drop drop) {
    for (auto it = copies_.begin(); it != copies_.end();) {
        if (!drop(it->first, it->second)) {
            ++it;
            continue;
        }
        if (it->second.texture) {
            SDL_DestroyTexture(it->second.texture);
            bytes_ -= std::size_t(it->second.width) * it->second.height * 4;
        }
        it = copies_.erase(it);
    }
}

void SoftCopyCache::dropStale() {
    dropWhere([this](const Key&, const Copy& c) { return c.lastUsed + kStaleFrames < frame_; });
}

void SoftCopyCache::clear() {
    for (auto& [key, copy] : copies_)
        if (copy.texture) SDL_DestroyTexture(copy.texture);
    copies_.clear();
    seen_.clear();
    bytes_ = 0;
}

void SoftCopyCache::forget(SDL_Texture* source) {
    dropWhere([source](const Key& k, const Copy&) { return k.source == source; });
}

void SoftCopyCache::trim() {
    if (bytes_ <= kBudgetBytes) return;
    dropWhere([this](const Key&, const Copy& c) {
        return c.texture && c.lastUsed + kBusyStaleFrames < frame_;
    });
    if (bytes_ > kBudgetBytes) clear(); // all of it in use: start again rather than grow
}

bool SoftCopyCache::make(Copy& copy, SDL_Texture* source, const SDL_Vertex* quad,
                         const SDL_FPoint* corners, bool opaqueCheck) {
    // A new screen needs a hundred copies at once: made over a few frames, the rest of each
    // frame drawn the slow way meanwhile, so no frame waits for them all.
    if (madeThisFrame_ >= kMostMadePerFrame) return false;
    ++madeThisFrame_;
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_TARGET, copy.width, copy.height);
    if (!target) return false;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, target) != 0) {
        SDL_DestroyTexture(target);
        return false;
    }
    // The picture's own pixels, alpha and all, on a transparent ground.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(source, &mode);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {corners[i], {255, 255, 255, 255}, quad[i].tex_coord};
    static const int kIndices[6] = {0, 1, 2, 2, 1, 3};
    if (plain(quad)) {
        SDL_RenderGeometry(renderer_, source, v, 4, kIndices, 6);
    } else {
        // SDL copies an upright pair of triangles as a plain rectangle, which would lose a
        // frame turned in its sheet or flipped: one triangle at a time keeps the corners.
        SDL_RenderGeometry(renderer_, source, v, 4, kIndices, 3);
        SDL_RenderGeometry(renderer_, source, v, 4, kIndices + 3, 3);
    }
    std::vector<Uint32> pixels(opaqueCheck ? std::size_t(copy.width) * copy.height : 0);
    copy.opaque = opaqueCheck && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                                      pixels.data(), copy.width * 4) == 0;
    for (std::size_t i = 0; copy.opaque && i < pixels.size(); ++i)
        copy.opaque = (pixels[i] >> 24) == 0xff;
    SDL_SetTextureBlendMode(source, mode);
    SDL_SetRenderTarget(renderer_, previous);
    SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
    copy.texture = target;
    return true;
}

const SoftCopyCache::Copy* SoftCopyCache::upright(SDL_Texture* source, const SDL_Vertex* quad,
                                                  int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    const Key key = keyOf(source, quad, width, height, -1);
    auto it = copies_.find(key);
    if (it != copies_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    // A frame turned in its sheet is copied at once: drawn the slow way its triangles come out
    // wrong on SDL's software renderer.
    if (plain(quad) && !seenOften(key)) return nullptr;
    Copy copy;
    copy.width = width;
    copy.height = height;
    const SDL_FPoint corners[4] = {
        {0.f, float(height)}, {float(width), float(height)}, {0.f, 0.f}, {float(width), 0.f}};
    if (!make(copy, source, quad, corners)) return nullptr;
    // Drawn at its own size and not turned in its sheet, the source serves as it is: only
    // whether it is opaque is kept.
    int tw = 0, th = 0;
    SDL_QueryTexture(source, nullptr, nullptr, &tw, &th);
    const float texelsWide = (quad[1].tex_coord.x - quad[0].tex_coord.x) * float(tw);
    const float texelsHigh = (quad[0].tex_coord.y - quad[2].tex_coord.y) * float(th);
    if (plain(quad) && std::abs(texelsWide - float(width)) < 0.01f &&
        std::abs(texelsHigh - float(height)) < 0.01f) {
        SDL_DestroyTexture(copy.texture);
        copy.texture = nullptr;
    } else {
        bytes_ += std::size_t(width) * height * 4;
    }
    copy.lastUsed = frame_;
    trim();
    return &copies_.emplace(key, copy).first->second;
}

const SoftCopyCache::Copy* SoftCopyCache::turned(SDL_Texture* source, const SDL_Vertex* quad,
                                                 int turn, int side) {
    const Key key = keyOf(source, quad, side, side, turn);
    auto it = copies_.find(key);
    if (it != copies_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    if (!seenOften(key)) return nullptr;
    int tw = 0, th = 0;
    SDL_QueryTexture(source, nullptr, nullptr, &tw, &th);
    const float w = std::abs(quad[1].tex_coord.x - quad[0].tex_coord.x) * float(tw);
    const float h = std::abs(quad[0].tex_coord.y - quad[2].tex_coord.y) * float(th);
    if (w < 1.f || h < 1.f || w > kMostTurnedSide || h > kMostTurnedSide) return nullptr;
    Copy copy;
    copy.width = copy.height = int(std::ceil(std::hypot(w, h))) + 2;
    float sw = w, sh = h; // the picture's size in the copy
    if (side > 0) {
        if (side > 2 * kMostTurnedSide) return nullptr;
        const float f = float(side - 2) / std::hypot(w, h);
        sw = w * f;
        sh = h * f;
        copy.width = copy.height = side;
    }
    const float a = float(turn) * 6.28318531f / float(kTurns);
    const float c = std::cos(a), s = std::sin(a), half = float(copy.width) / 2.f;
    // Screen axes: x right, y down; the quad's bottom edge runs along (c, s).
    auto at = [&](float x, float y) {
        return SDL_FPoint{half + x * c - y * s, half + x * s + y * c};
    };
    const SDL_FPoint corners[4] = {at(-sw / 2, sh / 2), at(sw / 2, sh / 2), at(-sw / 2, -sh / 2),
                                   at(sw / 2, -sh / 2)};
    // The corners around a turned picture are empty: never opaque.
    if (!make(copy, source, quad, corners, false)) return nullptr;
    bytes_ += std::size_t(copy.width) * copy.height * 4;
    copy.lastUsed = frame_;
    trim();
    return &copies_.emplace(key, copy).first->second;
}

} // namespace moth
