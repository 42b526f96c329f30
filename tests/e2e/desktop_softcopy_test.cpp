// The software renderer's copy cache: what it keeps, and that it does not creep: a picture
// passing through many sizes (a block shrinking away, a popup growing) leaves no copies, a
// picture drawn alike gets one within a few frames, and copies not drawn for a while go.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/backends/sdl/SoftCopyCache.h"

namespace {

using moth::SoftCopyCache;

class SoftCopies : public ::testing::Test {
protected:
    void SetUp() override {
        target = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(target, nullptr) << SDL_GetError();
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        source =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 64, 64);
        ASSERT_NE(source, nullptr) << SDL_GetError();
        cache = std::make_unique<SoftCopyCache>(renderer);
    }
    void TearDown() override {
        cache.reset();
        if (source) SDL_DestroyTexture(source);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
    }
    // One frame drawing the whole source upright at `side` pixels; whether a copy served.
    bool frameAt(int side) {
        cache->beginFrame(640, 960);
        SDL_Vertex q[4] = {};
        const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        for (int i = 0; i < 4; ++i) q[i].tex_coord = {uv[i][0], uv[i][1]};
        return cache->upright(source, q, side, side) != nullptr;
    }

    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* source = nullptr;
    std::unique_ptr<SoftCopyCache> cache;
};

TEST_F(SoftCopies, OnlyPicturesDrawnAlikeAreKeptAndOnlyWhileDrawn) {
    // Shrinking from 80 to 1 pixels, a new size each frame: nothing is kept.
    for (int side = 80; side > 0; --side) EXPECT_FALSE(frameAt(side)) << side;
    EXPECT_EQ(cache->bytes(), 0u);
    EXPECT_EQ(cache->size(), 0u);

    // Drawn at one size: a copy within a few frames, then on every frame.
    int frames = 0;
    while (!frameAt(40) && frames < 100) ++frames;
    EXPECT_EQ(frames, SoftCopyCache::kSightings - 1);
    EXPECT_EQ(cache->bytes(), 40u * 40u * 4u);
    EXPECT_TRUE(frameAt(40));

    // Not drawn any more: gone a while later.
    for (std::uint64_t i = 0; i < SoftCopyCache::kStaleFrames + 2 * SoftCopyCache::kSightingFrames;
         ++i)
        cache->beginFrame(640, 960);
    EXPECT_EQ(cache->bytes(), 0u);
    EXPECT_EQ(cache->size(), 0u);
}

} // namespace
