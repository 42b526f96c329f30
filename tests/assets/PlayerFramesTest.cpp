// The miner's frames are drawn whole inside their cell: a pixel on a frame's border means the
// drawing ran past it and was cut off there (a pick with its tip missing).
#include <gtest/gtest.h>

#include <regex>

#include <cairo.h>

#include <cstdint>
#include <string>

#include "BakedAssets.h"

using assets::BakedAssets;

namespace {

// The highest alpha on the outermost ring of a frame's pixels.
int borderAlpha(const moth::SpriteFrame& f, std::string* where) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(f.texture->path.c_str());
    EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << f.texture->path;
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const int x0 = static_cast<int>(f.pixelRect.origin.x);
    const int y0 = static_cast<int>(f.pixelRect.origin.y);
    const int w = static_cast<int>(f.pixelRect.size.width);
    const int h = static_cast<int>(f.pixelRect.size.height);
    int most = 0;
    for (int y = 0; data && y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x != 0 && y != 0 && x != w - 1 && y != h - 1) continue;
            const auto px =
                reinterpret_cast<const std::uint32_t*>(data + (y0 + y) * stride)[x0 + x];
            const int a = static_cast<int>((px >> 24) & 255);
            if (a > most) {
                most = a;
                *where = std::to_string(x) + "," + std::to_string(y);
            }
        }
    cairo_surface_destroy(s);
    return most;
}

TEST(PlayerFrames, StayInsideTheirCellInBothResolutions) {
    BakedAssets& a = BakedAssets::get();
    int checked = 0;
    for (const auto& entry : a.sheetOf) {
        const std::string& name = entry.first; // wherever the player's frames are packed
        static const std::regex kPlayer("w(stop|drop|left|right|down|dead|attack)\\d\\d");
        if (!std::regex_match(name, kPlayer)) continue;
        for (moth::SpriteFrameCache* cache : {&a.frames, &a.hdFrames}) {
            const moth::SpriteFrame* f = cache->find(name);
            ASSERT_TRUE(f && f->texture) << name;
            EXPECT_EQ(f->size, moth::Size(100, 100)) << name;
            std::string where;
            EXPECT_EQ(borderAlpha(*f, &where), 0)
                << name << " (" << f->texture->path << ") is cut off at " << where;
            ++checked;
        }
    }
    // wstop, two wdrop, four each of wleft, wright, wdown and wdead, seven wattack; twice.
    EXPECT_EQ(checked, 2 * 26);
}

} // namespace
