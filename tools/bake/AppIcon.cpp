// Four ground blocks under the miner's face on a dark, rounded tile, drawn on a 100-point
// square scaled to the pixel size, so every size is the same picture. The picture keeps to the
// middle 80% so home screens that crop icons to a circle keep all of it.
#include "AppIcon.h"

#include <cairo.h>

#include "Icons.h"

namespace bake {

using namespace palette;

bool AppIcon::write(const std::string& path, int size) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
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
