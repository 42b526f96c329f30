// Contact sheets of screenshots, drawn with the baker's own canvas.
#include "Montage.h"

#include <cairo.h>

#include <algorithm>
#include <filesystem>

#include "Canvas.h"

namespace bake {

// Loads the pictures first and draws second, because the tallest scaled picture sets the one cell
// height and with it the size of the sheet. A picture that cannot be loaded ends the call before
// anything is written, after releasing the surfaces opened so far. From then on each surface is
// released as soon as it is drawn. `columns` must be at least 1, since it is a divisor.
bool Montage::write(const std::string& out, const std::vector<std::string>& pictures, int columns,
                    int cellWidth, std::string* error) {
    constexpr int kGap = 12, kCaption = 22;
    std::vector<cairo_surface_t*> shots;
    int cellHeight = 0;
    for (const std::string& p : pictures) {
        cairo_surface_t* s = cairo_image_surface_create_from_png(p.c_str());
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            // Cairo reports a failed load through an error surface, not a null pointer, so this
            // one is released too.
            cairo_surface_destroy(s);
            for (cairo_surface_t* t : shots) cairo_surface_destroy(t);
            if (error) *error = "cannot read " + p;
            return false;
        }
        const double k = double(cellWidth) / cairo_image_surface_get_width(s);
        cellHeight = std::max(cellHeight, int(cairo_image_surface_get_height(s) * k + 0.5));
        shots.push_back(s);
    }
    const int n = static_cast<int>(shots.size());
    // Rounds up: 5 pictures in 3 columns give (5 + 2) / 3 = 2 rows. An empty list still gets one
    // row, a bare strip 12 + 22 + 12 = 46 high.
    const int rows = std::max(1, (n + columns - 1) / columns);
    const int w = kGap + columns * (cellWidth + kGap);
    const int h = kGap + rows * (cellHeight + kCaption + kGap);
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(sheet);
    Canvas c(cr);
    cairo_set_source_rgb(cr, 0.16, 0.12, 0.09);
    cairo_paint(cr);
    for (int i = 0; i < n; ++i) {
        const double x = kGap + (i % columns) * (cellWidth + kGap);
        const double y = kGap + (i / columns) * (cellHeight + kCaption + kGap);
        const double k = double(cellWidth) / cairo_image_surface_get_width(shots[i]);
        cairo_save(cr);
        // Moving before scaling keeps x and y in sheet units.
        cairo_translate(cr, x, y);
        cairo_scale(cr, k, k);
        cairo_set_source_surface(cr, shots[i], 0, 0);
        // The filter belongs to the source pattern, so it has to be set after the source.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        const std::string name = std::filesystem::path(pictures[i]).stem().string();
        c.text(name, Face::Sans, 13, x + cellWidth / 2.0, y + cellHeight + kCaption / 2.0 + 2,
               Rgb::hex(0xF6E7C8), 0, {}, cellWidth);
        cairo_surface_destroy(shots[i]);
    }
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(sheet, out.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    if (!ok && error) *error = "cannot write " + out;
    return ok;
}

} // namespace bake
