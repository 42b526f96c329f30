// Pictures made ready for SDL's software renderer, so a frame is mostly plain copies: atlas
// frames scaled (or unturned) once to the size they are drawn at, small pictures turned once
// to one of a fixed set of angles, and whether each is wholly opaque (then it is copied, not
// blended). A copy is made only for a picture drawn alike over several frames (not for each
// passing size of a growing or shrinking one), and dropped once it has not been drawn for a
// while, when the drawable size changes, or when the cache grows too big; so the cache holds
// what the screens of the last few seconds showed, and does not creep.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <unordered_map>

namespace moth {

class SoftCopyCache {
public:
    struct Copy {
        SDL_Texture* texture = nullptr; // null: the source itself, drawn unscaled
        int width = 0, height = 0;
        bool opaque = false;
        std::uint64_t lastUsed = 0;
    };
    // Turned pictures are kept at this many angles over a full turn.
    static constexpr int kTurns = 64;
    // Pictures larger than this (in source pixels) are not kept turned.
    static constexpr int kMostTurnedSide = 128;
    static constexpr int kMostMadePerFrame = 12;
    // Frames a picture must be drawn alike (within kSightingFrames) before it gets a copy.
    static constexpr int kSightings = 4;
    static constexpr std::uint64_t kSightingFrames = 60;
    // A copy not drawn for this many frames goes.
    static constexpr std::uint64_t kStaleFrames = 600;

    explicit SoftCopyCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SoftCopyCache() { clear(); }
    SoftCopyCache(const SoftCopyCache&) = delete;
    SoftCopyCache& operator=(const SoftCopyCache&) = delete;

    // Called once a frame with the drawable size: a new size drops every copy.
    void beginFrame(int outWidth, int outHeight);
    // `quad`: the four corners (bottom-left, bottom-right, top-left, top-right) of an upright
    // quad of `source` with their texture corners; the copy is `width` x `height` pixels.
    // Null when it cannot be made (no render targets).
    const Copy* upright(SDL_Texture* source, const SDL_Vertex* quad, int width, int height);
    // The picture of `quad`'s texture corners turned by `turn` of kTurns steps clockwise on
    // screen, centred in a square of side `Copy::width`: at its source size when `side` is 0,
    // else scaled so that the square is `side` pixels (drawn so, it is a plain copy).
    const Copy* turned(SDL_Texture* source, const SDL_Vertex* quad, int turn, int side = 0);
    // Forgets the copies of a texture about to be destroyed.
    void forget(SDL_Texture* source);
    void clear();
    // Texture corners neither turned nor flipped: u grows to the right, v downwards.
    static bool plain(const SDL_Vertex* quad);
    std::size_t bytes() const { return bytes_; }
    std::size_t size() const { return copies_.size(); }

private:
    struct Key {
        SDL_Texture* source;
        float uv[8];
        int width, height, turn;
        bool operator==(const Key& o) const;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    static Key keyOf(SDL_Texture* source, const SDL_Vertex* quad, int width, int height, int turn);
    // Draws `corners` (with `quad`'s texture corners) of `source` into a new transparent
    // target of the given size and notes whether the result is wholly opaque.
    // `opaqueCheck` off: the copy is known to have clear corners, so its pixels are not read.
    bool make(Copy& copy, SDL_Texture* source, const SDL_Vertex* quad, const SDL_FPoint* corners,
              bool opaqueCheck = true);
    void trim();
    // Counts one more frame in which `key` was drawn; true once it has been drawn often enough
    // to be worth a copy.
    bool seenOften(const Key& key);
    void dropStale();
    // Destroys and removes every copy for which `drop(key, copy)` holds.
    template <class Drop>
    void dropWhere(Drop drop);

    SDL_Renderer* renderer_;
    std::unordered_map<Key, Copy, KeyHash> copies_;
    struct Seen {
        std::uint64_t frame = 0;
        int frames = 0;
    };
    std::unordered_map<Key, Seen, KeyHash> seen_; // started afresh every kSightingFrames
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 0;
    int outWidth_ = 0, outHeight_ = 0;
    int madeThisFrame_ = 0;
};

} // namespace moth
