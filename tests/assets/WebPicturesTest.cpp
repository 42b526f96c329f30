// The browser build's pictures: the baker's WebP copies show the same pixels as the PNGs they
// replace (alpha exactly, colour within lossy tolerance), a WebP is kept only where it saves,
// and the page's own splash picture is small and fits the phone's first screen.
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>
#include <webp/decode.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Pixels {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba; // straight alpha
};

Pixels readPng(const fs::path& p) {
    Pixels out;
    cairo_surface_t* s = cairo_image_surface_create_from_png(p.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        out.w = cairo_image_surface_get_width(s);
        out.h = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        out.rgba.resize(std::size_t(out.w) * out.h * 4);
        for (int y = 0; y < out.h; ++y)
            for (int x = 0; x < out.w; ++x) {
                const std::uint32_t v =
                    reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride)[x];
                const unsigned a = v >> 24;
                unsigned c[3] = {(v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff};
                std::uint8_t* q = &out.rgba[(std::size_t(y) * out.w + x) * 4];
                for (int i = 0; i < 3; ++i)
                    q[i] = std::uint8_t(a ? std::min(255u, (c[i] * 255 + a / 2) / a) : 0);
                q[3] = std::uint8_t(a);
            }
    }
    cairo_surface_destroy(s);
    return out;
}

Pixels readWebp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    Pixels out;
    std::uint8_t* rgba = WebPDecodeRGBA(bytes.data(), bytes.size(), &out.w, &out.h);
    if (rgba) out.rgba.assign(rgba, rgba + std::size_t(out.w) * out.h * 4);
    WebPFree(rgba);
    return out;
}

int bake(const std::string& args) {
    return std::system((std::string("\"") + VELMOTH_BAKE + "\" " + args + " >/dev/null").c_str());
}

struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("velmoth_webp_" + std::to_string(getpid()));
    Scratch() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() { fs::remove_all(dir); }
};

} // namespace

TEST(WebPictures, CopiesShowThePngsPixelsAndAreKeptOnlyWhereTheySave) {
    Scratch s;
    const fs::path assets = VELMOTH_ASSET_DIR;
    // A baked picture WebP shrinks well, with clear and part-clear pixels (a button sheet),
    // and one it cannot.
    for (const char* name : {"Default.png", "particle_soft.png"}) {
        ASSERT_TRUE(fs::exists(assets / name)) << name;
        fs::copy_file(assets / name, s.dir / name);
    }
    {
        // A tiny part-clear square: WebP's headers for colour and alpha outweigh its gain.
        cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
        cairo_t* cr = cairo_create(flat);
        cairo_set_source_rgba(cr, 0.8, 0.4, 0.2, 0.5);
        cairo_paint(cr);
        cairo_destroy(cr);
        ASSERT_EQ(cairo_surface_write_to_png(flat, (s.dir / "flat.png").c_str()),
                  CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(flat);
    }
    std::vector<Pixels> before;
    for (const char* name : {"Default.png", "particle_soft.png"})
        before.push_back(readPng(s.dir / name));
    const auto pngBytes = fs::file_size(s.dir / "Default.png");
    ASSERT_EQ(bake("--webp " + s.dir.string()), 0);

    EXPECT_TRUE(fs::exists(s.dir / "flat.png")) << "a PNG WebP does not beat was removed";
    EXPECT_FALSE(fs::exists(s.dir / "flat.webp")) << "a WebP that saves nothing was kept";
    ASSERT_TRUE(fs::exists(s.dir / "Default.webp"));
    EXPECT_FALSE(fs::exists(s.dir / "Default.png"));
    EXPECT_LE(fs::file_size(s.dir / "Default.webp") * 10, pngBytes * 9);

    int i = 0;
    for (const char* stem : {"Default", "particle_soft"}) {
        const Pixels& png = before[i++];
        const bool replaced = fs::exists(s.dir / (std::string(stem) + ".webp"));
        // Each picture is there once: as WebP or as its PNG.
        EXPECT_NE(replaced, fs::exists(s.dir / (std::string(stem) + ".png"))) << stem;
        if (!replaced) continue;
        const Pixels webp = readWebp(s.dir / (std::string(stem) + ".webp"));
        ASSERT_EQ(webp.w, png.w) << stem;
        ASSERT_EQ(webp.h, png.h) << stem;
        double error = 0;
        long visible = 0, alphaOff = 0;
        for (std::size_t p = 0; p < png.rgba.size(); p += 4) {
            alphaOff += png.rgba[p + 3] != webp.rgba[p + 3];
            if (png.rgba[p + 3] == 0) continue; // colour under clear pixels may change
            ++visible;
            for (int c = 0; c < 3; ++c)
                error += std::abs(int(png.rgba[p + c]) - int(webp.rgba[p + c]));
        }
        EXPECT_EQ(alphaOff, 0) << stem << ": the edges moved";
        ASSERT_GT(visible, 0) << stem;
        EXPECT_LT(error / (3.0 * visible), 3.0) << stem << ": mean colour error per channel";
    }
}

TEST(WebPictures, WebSplashIsSmallAndFitsTheFirstScreen) {
    Scratch s;
    const fs::path source = fs::path(VELMOTH_ASSET_DIR) / "Default-hd.png";
    const Pixels png = readPng(source);
    ASSERT_GT(png.w, 320);
    ASSERT_EQ(bake("--web-splash " + source.string() + " " + (s.dir / "splash.webp").string()), 0);
    const Pixels webp = readWebp(s.dir / "splash.webp");
    ASSERT_GT(webp.w, 0) << "the splash does not decode";
    // Within 320 x 480, touching one side, in the picture's own shape.
    EXPECT_LE(webp.w, 320);
    EXPECT_LE(webp.h, 480);
    EXPECT_TRUE(webp.w == 320 || webp.h == 480);
    EXPECT_NEAR(double(webp.w) / webp.h, double(png.w) / png.h, 0.01);
    // It goes into the page itself, before anything else shows.
    EXPECT_LT(fs::file_size(s.dir / "splash.webp"), 12000u);
}
