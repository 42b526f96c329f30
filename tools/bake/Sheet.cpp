// Packing, drawing and writing of one sprite sheet.
#include "Sheet.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "engine/resources/Plist.h"

namespace bake {
namespace {

// Turns a sheet's drawing callbacks into image files. write() bakes the list at 1x and then at 2x:
// each bake pads the frames, lets pack() choose a page, draws every frame into its rectangle with
// cairo, and saves the PNG before the plist that tells where each frame lies. writeContactSheet()
// runs the same callbacks into a captioned grid instead. A callback therefore runs once for each
// image and must give the same picture each time.
constexpr int kPad = 2; // transparent pixels around every frame, so filtering never bleeds

// Gives the nested-brace form, such as {{2,2},{60,80}}. Four ints take at most 44 characters and
// the punctuation 9, so the text is never cut short.
std::string rectText(int x, int y, int w, int h) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "{{%d,%d},{%d,%d}}", x, y, w, h);
    return buf;
}

std::string sizeText(int w, int h) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "{%d,%d}", w, h);
    return buf;
}

// A page side is a multiple of this: pictures need no power-of-two sizes, and any decoder or
// GPU takes rows of whole 16-byte groups.
constexpr int kSideStep = 4;
constexpr int kMostSide = 4096;

int roundUp(int n, int step) {
    return (n + step - 1) / step * step;
}

// Packs the rectangles into the page of least area that holds them: every width a step apart,
// each page cut to the rows it uses. A page is held whole in memory wherever its screen shows,
// so every row and column left empty costs its 4 bytes a pixel for as long.
bool pack(std::vector<stbrp_rect>& rects, int& pageW, int& pageH) {
    long need = 0;
    int widest = 1, tallest = 1;
    for (auto& r : rects) {
        need += long(r.w) * r.h;
        widest = std::max(widest, r.w);
        tallest = std::max(tallest, r.h);
    }
    long best = 0;
    int bestW = 0;
    for (int w = roundUp(widest, kSideStep); w <= kMostSide; w += kSideStep) {
        // No page of this width can beat the best so far: the frames' own area, or a column
        // as tall as the tallest frame, already costs more.
        const long least = std::max(need, long(w) * tallest);
        if (best && least >= best) {
            if (long(w) * tallest >= best) break; // wider only costs more
            continue;
        }
        std::vector<stbrp_node> nodes(w);
        stbrp_context ctx;
        stbrp_init_target(&ctx, w, kMostSide, nodes.data(), static_cast<int>(nodes.size()));
        for (auto& r : rects) r.was_packed = 0;
        if (!stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()))) continue;
        int used = 0;
        for (auto& r : rects) used = std::max(used, r.y + r.h);
        const long area = long(w) * roundUp(used, kSideStep);
        if (!best || area < best) {
            best = area;
            bestW = w;
        }
    }
    if (!best) return false;
    // Packed again at the width chosen: the rectangles hold the last width's places now.
    std::vector<stbrp_node> nodes(bestW);
    stbrp_context ctx;
    stbrp_init_target(&ctx, bestW, kMostSide, nodes.data(), static_cast<int>(nodes.size()));
    for (auto& r : rects) r.was_packed = 0;
    stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()));
    int used = 0;
    for (auto& r : rects) used = std::max(used, r.y + r.h);
    pageW = bestW;
    pageH = roundUp(used, kSideStep);
    return true;
}

} // namespace

void Sheet::add(std::string name, int w, int h, std::function<void(Canvas&)> draw) {
    frames_.push_back({std::move(name), w, h, std::move(draw)});
}

std::vector<Frame> Sheet::take(const std::function<bool(const Frame&)>& pick) {
    std::vector<Frame> taken, kept;
    for (Frame& f : frames_) (pick(f) ? taken : kept).push_back(std::move(f));
    frames_ = std::move(kept);
    return taken;
}

void Sheet::moveFrames(Sheet& to, const std::function<bool(const std::string&)>& which) {
    std::vector<Frame> kept;
    for (Frame& f : frames_) {
        if (which(f.name))
            to.frames_.push_back(std::move(f));
        else
            kept.push_back(std::move(f));
    }
    frames_ = std::move(kept);
}

bool Sheet::write(const std::string& dir, std::string* error) const {
    const std::string v = variant_.empty() ? std::string() : "~" + variant_;
    return writeScale(dir, base_ + v, 1, error) && writeScale(dir, base_ + "-hd" + v, 2, error);
}

bool Sheet::writeScale(const std::string& dir, const std::string& stem, int scale,
                       std::string* error) const {
    std::vector<stbrp_rect> rects(frames_.size());
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        // Padding is added after scaling, so it stays 2 pixels at either size: a 30 x 40 frame at
        // 2x takes 64 x 84.
        rects[i].w = frames_[i].width * scale + 2 * kPad;
        rects[i].h = frames_[i].height * scale + 2 * kPad;
    }
    int pageW = 0, pageH = 0;
    if (!pack(rects, pageW, pageH)) {
        if (error) *error = stem + ": frames do not fit a 4096 x 4096 page";
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pageW, pageH);
    cairo_t* cr = cairo_create(surface);
    moth::plist::Dict frames;
    for (const stbrp_rect& r : rects) {
        const Frame& f = frames_[r.id];
        int x = r.x + kPad, y = r.y + kPad;
        int w = f.width * scale, h = f.height * scale;
        // Each frame gets its own clip, origin and scale. The clip keeps stray strokes out of its
        // neighbours, and the restore below stops these settings from piling up on the next frame.
        cairo_save(cr);
        cairo_rectangle(cr, x, y, w, h);
        cairo_clip(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, scale, scale);
        Canvas canvas(cr);
        f.draw(canvas);
        cairo_restore(cr);
        moth::plist::Dict entry;
        entry["frame"] = rectText(x, y, w, h);
        // Frames are stored untrimmed and upright, so the offset is zero and sourceSize equals the
        // frame's own size, in pixels of this scale.
        entry["offset"] = "{0,0}";
        entry["rotated"] = false;
        entry["sourceSize"] = sizeText(w, h);
        frames[f.name] = std::move(entry);
    }
    cairo_destroy(cr);
    std::string png = dir + "/" + stem + ".png";
    cairo_status_t st = cairo_surface_write_to_png(surface, png.c_str());
    cairo_surface_destroy(surface);
    if (st != CAIRO_STATUS_SUCCESS) {
        if (error) *error = "cannot write " + png + ": " + cairo_status_to_string(st);
        return false;
    }
    moth::plist::Dict meta;
    meta["format"] = 2;
    meta["textureFileName"] = stem + ".png";
    meta["realTextureFileName"] = stem + ".png";
    meta["size"] = sizeText(pageW, pageH);
    moth::plist::Dict root;
    root["frames"] = std::move(frames);
    root["metadata"] = std::move(meta);
    return moth::plist::writeFile(dir + "/" + stem + ".plist", moth::plist::Value(std::move(root)),
                                  error);
}

bool Sheet::writeContactSheet(const std::string& path, std::string* error) const {
    // A grid of cells; big frames are shown scaled down so the sheet stays readable.
    const int cell = 150, label = 26, cols = 8;
    // Rounds up to whole rows: 9 frames give (9 + 7) / 8 = 2.
    int rows = static_cast<int>((frames_.size() + cols - 1) / cols);
    int W = cols * cell, H = rows * (cell + label) + 40;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(surface);
    Canvas c(cr);
    cairo_set_source_rgb(cr, 0.16, 0.12, 0.1);
    cairo_paint(cr);
    c.text(base_ + "  (" + std::to_string(frames_.size()) + " frames)", Face::Sans, 20, W / 2.0, 20,
           {1, 0.9, 0.7});
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        const Frame& f = frames_[i];
        int cx = static_cast<int>(i % cols) * cell,
            cy = 40 + static_cast<int>(i / cols) * (cell + label);
        // chequer behind the frame shows its transparency
        for (int yy = 0; yy < cell - 10; yy += 10)
            for (int xx = 0; xx < cell - 10; xx += 10) {
                bool dark = ((xx + yy) / 10) % 2;
                cairo_set_source_rgb(cr, dark ? 0.35 : 0.42, dark ? 0.33 : 0.4, dark ? 0.32 : 0.38);
                cairo_rectangle(cr, cx + 5 + xx, cy + 5 + yy, 10, 10);
                cairo_fill(cr);
            }
        // Small frames keep their size, larger ones shrink to 136 along their longer side: a 320 x
        // 480 frame gets k = 0.283 and shows as about 91 x 136, inside the 140-wide chequer.
        double k = std::min(1.0, (cell - 14.0) / std::max(f.width, f.height));
        double dw = f.width * k, dh = f.height * k;
        cairo_save(cr);
        cairo_translate(cr, cx + (cell - dw) / 2, cy + (cell - dh) / 2);
        cairo_rectangle(cr, 0, 0, dw, dh);
        cairo_clip(cr);
        cairo_scale(cr, k, k);
        f.draw(c);
        cairo_restore(cr);
        std::string caption =
            f.name + " " + std::to_string(f.width) + "x" + std::to_string(f.height);
        c.text(caption, Face::Sans, 11, cx + cell / 2.0, cy + cell + label / 2.0 - 4, {1, 1, 1}, 0,
               {}, cell - 6);
    }
    cairo_destroy(cr);
    cairo_status_t st = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (st != CAIRO_STATUS_SUCCESS) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace bake
