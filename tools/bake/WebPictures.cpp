/*
 * Recompresses PNG pictures as lossy WebP, one at a time or a whole folder on several threads. A
 * picture is decoded and if need be shrunk by cairo, turned into straight RGBA, encoded by libwebp
 * into memory and only then written to disk. The folder pass runs that same conversion from a
 * shared list of files, then compares the two file sizes and deletes the loser. The conversion
 * works on its own locals, so threads share only the list position, the count and the first error,
 * all under one mutex.
 */
#include "WebPictures.h"

#include <cairo.h>
#include <webp/encode.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace bake {

namespace {

namespace fs = std::filesystem;

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

} // namespace

bool WebPictures::write(const std::string& png, const std::string& out, float quality, int width,
                        int height, std::string* error) {
    Surface source(cairo_image_surface_create_from_png(png.c_str()), cairo_surface_destroy);
    if (cairo_surface_status(source.get()) != CAIRO_STATUS_SUCCESS)
        return fail(error, "cannot read " + png + ": " +
                               cairo_status_to_string(cairo_surface_status(source.get())));
    const int sw = cairo_image_surface_get_width(source.get());
    const int sh = cairo_image_surface_get_height(source.get());
    int w = sw, h = sh;
    // Only shrinks, and only when both limits are given. A 2000 x 1000 picture in a 500 x 500 box
    // gets s = min(0.25, 0.5) and becomes 500 x 250. The floor of 1 keeps a very thin picture from
    // rounding to no pixels.
    if (width > 0 && height > 0 && (sw > width || sh > height)) {
        const double s = std::min(double(width) / sw, double(height) / sh);
        w = std::max(1, int(std::lround(sw * s)));
        h = std::max(1, int(std::lround(sh * s)));
    }
    Surface pixels(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), cairo_surface_destroy);
    {
        cairo_t* cr = cairo_create(pixels.get());
        // Scales by the rounded sizes rather than by s, so the source covers the target exactly to
        // its last row and column.
        cairo_scale(cr, double(w) / sw, double(h) / sh);
        cairo_set_source_surface(cr, source.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    // Cairo requires a flush before its pixel memory is read directly.
    cairo_surface_flush(pixels.get());
    // Cairo keeps premultiplied native-endian ARGB; WebP takes straight RGBA bytes.
    const int stride = cairo_image_surface_get_stride(pixels.get());
    const unsigned char* data = cairo_image_surface_get_data(pixels.get());
    std::vector<std::uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4);
    bool opaque = true;
    for (int y = 0; y < h; ++y) {
        // Rows are stride bytes apart, which cairo may make more than w * 4.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            const unsigned a = p >> 24;
            unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Undoes the premultiplying, rounded to nearest: r = 64 at a = 128 gives (16320 + 64)
            // / 128 = 128. Clear pixels are left out because a is the divisor, and opaque ones
            // already hold their true colour.
            if (a > 0 && a < 255) {
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            }
            std::uint8_t* q = &rgba[(std::size_t(y) * w + x) * 4];
            q[0] = std::uint8_t(r);
            q[1] = std::uint8_t(g);
            q[2] = std::uint8_t(b);
            q[3] = std::uint8_t(a);
            opaque = opaque && a == 255;
        }
    }

    WebPConfig config;
    if (!WebPConfigPreset(&config, WEBP_PRESET_PICTURE, std::clamp(quality, 0.f, 100.f)))
        return fail(error, "libwebp refused its own configuration");
    config.method = 5;          // slower and smaller: the bake pays once, every visit gains
    config.alpha_quality = 100; // sprite edges stay exact
    config.exact = 0;           // colours under fully clear pixels may change: nobody sees them
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) return fail(error, "libwebp version mismatch");
    // Makes the import keep the pixels as ARGB; it must be set before the import call. An opaque
    // picture goes in through the RGBX call, which ignores the fourth byte, so no alpha is stored.
    picture.use_argb = 1;
    picture.width = w;
    picture.height = h;
    const bool imported = opaque ? WebPPictureImportRGBX(&picture, rgba.data(), w * 4) != 0
                                 : WebPPictureImportRGBA(&picture, rgba.data(), w * 4) != 0;
    if (!imported) {
        WebPPictureFree(&picture);
        return fail(error, "out of memory for " + png);
    }
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const bool encoded = WebPEncode(&config, &picture) != 0;
    // The code is taken before the picture is freed. The writer's buffer is separate from the
    // picture and has to be cleared on both the failing and the successful path.
    const int code = picture.error_code;
    WebPPictureFree(&picture);
    if (!encoded) {
        WebPMemoryWriterClear(&writer);
        return fail(error, "cannot encode " + png + " as WebP (libwebp error " +
                               std::to_string(code) + ")");
    }
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(writer.mem), std::streamsize(writer.size));
    WebPMemoryWriterClear(&writer);
    // Flushing here brings out a late write error; a failed open or write also leaves the stream
    // in a failed state, so this one test covers all three.
    if (!file.flush()) return fail(error, "cannot write " + out);
    return true;
}

// The list is complete before any thread starts, so the WebP files made along the way do not
// disturb the listing. Subfolders are not entered.
int WebPictures::convertFolder(const std::string& dir, float quality, std::string* error) {
    std::error_code ec;
    std::vector<fs::path> pngs;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".png") pngs.push_back(e.path());
    if (ec) {
        fail(error, "cannot list " + dir + ": " + ec.message());
        return -1;
    }
    // The largest first, so the threads finish together.
    std::sort(pngs.begin(), pngs.end(), [](const fs::path& a, const fs::path& b) {
        std::error_code e;
        return fs::file_size(a, e) > fs::file_size(b, e);
    });
    std::mutex mutex;
    std::size_t next = 0;
    int replaced = 0;
    std::string firstError;
    auto work = [&] {
        for (;;) {
            fs::path png;
            {
                std::lock_guard<std::mutex> lock(mutex);
                // After an error no thread takes another file, but pictures already begun are
                // finished.
                if (next >= pngs.size() || !firstError.empty()) return;
                png = pngs[next++];
            }
            fs::path webp = png;
            webp.replace_extension(".webp");
            std::string why;
            std::error_code e;
            bool ok = write(png.string(), webp.string(), quality, 0, 0, &why);
            if (ok) {
                // A WebP of 900 bytes against a PNG of 1000 wins (9000 <= 9000); one of 901 bytes
                // loses. If either size cannot be read, neither file is removed.
                const auto pngBytes = fs::file_size(png, e);
                const auto webpBytes = e ? 0 : fs::file_size(webp, e);
                // Where WebP gains little (small flat pictures), the PNG stays: it is lossless.
                const bool smaller = !e && webpBytes * 10 <= pngBytes * 9;
                if (!e) fs::remove(smaller ? png : webp, e);
                if (e) {
                    ok = false;
                    why = "cannot replace " + png.string() + ": " + e.message();
                } else if (smaller) {
                    std::lock_guard<std::mutex> lock(mutex);
                    ++replaced;
                }
            }
            if (!ok) {
                std::lock_guard<std::mutex> lock(mutex);
                if (firstError.empty()) firstError = why;
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound. The
    // calling thread works too, so the loop starts only jobs - 1 others.
    const unsigned jobs = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < jobs; ++i) threads.emplace_back(work);
    work();
    // Once all are joined, firstError and replaced can be read without the lock. A result of -1
    // does not undo pictures that were already replaced.
    for (std::thread& t : threads) t.join();
    if (!firstError.empty()) {
        fail(error, firstError);
        return -1;
    }
    return replaced;
}

} // namespace bake
