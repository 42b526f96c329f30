// The four block colours and the item pockets beside them must stay apart for every player:
// measured on the baked tiles, under normal vision, three colour-vision deficiencies and in
// greyscale.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "BakedAssets.h"
#include "ColourVision.h"

using assets::BakedAssets;
using assets::ColourVision;

namespace {

// Below this CIEDE2000 difference two neighbouring tiles start to look alike at a glance.
constexpr double kClearlyApart = 10.0;

struct Png {
    cairo_surface_t* s = nullptr;
    explicit Png(const std::string& path) : s(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Png() { cairo_surface_destroy(s); }
    bool ok() const { return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }
};

// The colour a tile shows its neighbours: the per-channel median of the band just inside its
// edge, where symbols and item pictures do not reach.
std::array<double, 3> edgeColour(const moth::SpriteFrame& f) {
    Png png(f.texture->path);
    EXPECT_TRUE(png.ok()) << f.texture->path;
    if (!png.ok()) return {0, 0, 0};
    cairo_surface_flush(png.s);
    const unsigned char* data = cairo_image_surface_get_data(png.s);
    int stride = cairo_image_surface_get_stride(png.s);
    int x0 = static_cast<int>(f.pixelRect.origin.x), y0 = static_cast<int>(f.pixelRect.origin.y);
    int w = static_cast<int>(f.pixelRect.size.width), h = static_cast<int>(f.pixelRect.size.height);
    std::array<std::vector<double>, 3> ch;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int edge = std::min({x, y, w - 1 - x, h - 1 - y});
            if (edge < w * 4 / 100 || edge > w * 12 / 100) continue;
            auto px = reinterpret_cast<const uint32_t*>(data + (y0 + y) * stride)[x0 + x];
            double a = (px >> 24) & 255;
            if (a < 250) continue;
            ch[0].push_back(((px >> 16) & 255) * 255.0 / a);
            ch[1].push_back(((px >> 8) & 255) * 255.0 / a);
            ch[2].push_back((px & 255) * 255.0 / a);
        }
    std::array<double, 3> out{};
    for (int i = 0; i < 3; ++i) {
        if (ch[i].empty()) return out;
        std::nth_element(ch[i].begin(), ch[i].begin() + ch[i].size() / 2, ch[i].end());
        out[i] = ch[i][ch[i].size() / 2];
    }
    return out;
}

TEST(ColourVision, MatchesPublishedColourDifferences) {
    // Pairs from Sharma, Wu and Dalal's CIEDE2000 test data.
    struct Case {
        ColourVision::Lab p, q;
        double de;
    };
    const std::vector<Case> cases = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.694}, {23.0331, 14.973, -42.5619}, 2.0373},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ColourVision::deltaE2000(c.p, c.q), c.de, 1e-4);
        EXPECT_NEAR(ColourVision::deltaE2000(c.q, c.p), c.de, 1e-4);
    }
    // Greyscale keeps only lightness; the deficiency views keep black, white and grey.
    auto grey = ColourVision::seen({208, 86, 59}, ColourVision::View::Greyscale);
    EXPECT_NEAR(grey.a, 0, 0.05);
    EXPECT_NEAR(grey.b, 0, 0.05);
    for (ColourVision::View v : ColourVision::views()) {
        EXPECT_NEAR(ColourVision::seen({255, 255, 255}, v).l, 100, 0.5) << ColourVision::name(v);
        EXPECT_NEAR(ColourVision::seen({0, 0, 0}, v).l, 0, 1e-6) << ColourVision::name(v);
    }
    // Red and green, the pair a deuteranope confuses, come close under that view.
    auto r = ColourVision::seen({200, 60, 40}, ColourVision::View::Deuteranopia);
    auto g = ColourVision::seen({110, 150, 40}, ColourVision::View::Deuteranopia);
    EXPECT_LT(ColourVision::deltaE2000(r, g),
              0.5 * ColourVision::deltaE2000(ColourVision::lab({200, 60, 40}),
                                             ColourVision::lab({110, 150, 40})));
}

TEST(BlockColours, StayApartForEveryEyeInEveryTileSet) {
    BakedAssets& a = BakedAssets::get();
    const char* sets[] = {"zoo", "aground", "eground", "uground"};
    const char* names[] = {"colour 0", "colour 1", "colour 2", "colour 3", "item pocket"};
    for (const char* set : sets) {
        std::vector<std::array<double, 3>> tiles;
        for (int code : {0, 1, 2, 3, 9}) {
            char frame[32];
            std::snprintf(frame, sizeof frame, "%s%02d", set, code);
            const moth::SpriteFrame* f = a.frames.find(frame);
            ASSERT_TRUE(f && f->texture) << frame;
            tiles.push_back(edgeColour(*f));
        }
        for (ColourVision::View v : ColourVision::views())
            for (std::size_t i = 0; i < tiles.size(); ++i)
                for (std::size_t j = i + 1; j < tiles.size(); ++j) {
                    double de = ColourVision::deltaE2000(ColourVision::seen(tiles[i], v),
                                                         ColourVision::seen(tiles[j], v));
                    EXPECT_GE(de, kClearlyApart) << set << ": " << names[i] << " and " << names[j]
                                                 << " under " << ColourVision::name(v);
                }
    }
}

} // namespace
