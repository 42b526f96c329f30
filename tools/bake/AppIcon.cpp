// Four ground blocks under the miner's face on a dark, rounded tile, drawn on a 100-point
// square scaled to the pixel size, so every size is the same picture. The picture keeps to the
// middle 80% so home screens that crop icons to a circle keep all of it.
#include "AppIcon.h"

#include <cairo.h>

#include "Icons.h"

namespace bake {

using namespace palette;

namespace {

// Whole pixels: a 1-pixel rim of tile, then the four blocks as a 2 x 2 square, each block a
// lit top-left and a shaded bottom-right edge so the colours still read as blocks.
void drawSmall(cairo_t* cr, int size) {
    const Rgb blocks[] = {kSand, kClay, kMoss, kDeep.shade(1.3)};
    auto fill = [cr](double x, double y, double w, double h, const Rgb& colour) {
        cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
    };
    const int corner = size >= 16 ? 2 : 1;
    // The tile, its corners cut by a pixel.
    fill(corner, 0, size - 2 * corner, size, kSoil);
    fill(0, corner, size, size - 2 * corner, kSoil);
    const int rim = size / 8 > 0 ? size / 8 : 1;
    const int gap = 1;
    const int block = (size - 2 * rim - gap) / 2;
    for (int i = 0; i < 4; ++i) {
        const double x = rim + (i % 2) * (block + gap), y = rim + (i / 2) * (block + gap);
        fill(x, y, block, block, blocks[i].shade(0.75));
        fill(x, y, block - 1, block - 1, blocks[i].shade(1.15));
        fill(x + 1, y + 1, block - 2, block - 2, blocks[i]);
    }
}

} // namespace

bool AppIcon::write(const std::string& path, int size) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    if (size <= kSmallest) {
        drawSmall(cr, size);
        cairo_destroy(cr);
        const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(s);
        return ok;
    }
    Canvas c(cr);
    c.scale(size / 100.0, size / 100.0);
    c.newPath();
    c.roundRect(0, 0, 100, 100, 18);
    c.fillVertical(kDeep.shade(0.7), kSoil, 0, 100);
    const Rgb blocks[] = {kSand, kClay, kMoss, kDeep.shade(1.3)};
    for (int i = 0; i < 4; ++i) {
        const double x = 14 + i * 18.5;
        c.bevelTile(x, 62, 17, 17, 3.5, blocks[i]);
        Icons::colourSymbol(c, i, x + 8.5, 70.5, 9, kCream);
    }
    Icons::miner(c, 50, 38, 40);
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

} // namespace bake
