// Drawing helpers over a Cairo context.
#include "Canvas.h"

#include <algorithm>
#include <cmath>

#include "FontLibrary.h"

namespace bake {

// Builds shapes as Cairo paths, paints them and sets centred text. The shape methods append a
// closed sub-path to the context's current path and paint nothing, so several shapes can be
// gathered for one paint. fill, stroke and a plain fillVertical then use the path up, while the
// Preserve variants and keep leave it for a further paint. bevelTile and panel layer these steps
// from back to front. Text passes through shown() first, so translation and choice of face come
// before measuring. Colour, line width and path live in the shared context and outlast a call, so
// a new paint sets its own source.
Rgb Rgb::shade(double k) const {
    // The part of k above 1 is the share of white mixed in, capped at full white: at 1.25 a
    // channel of 0.4 becomes 0.4 + 0.6 * 0.25 = 0.55.
    if (k >= 1.0) return mix({1, 1, 1}, std::min(1.0, k - 1.0));
    return {r * k, g * k, b * k};
}

void Canvas::color(const Rgb& c, double alpha) {
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, alpha);
}

void Canvas::roundRect(double x, double y, double w, double h, double r) {
    // The radius is cut to half the shorter side, or the corner arcs would overlap: a 64 x 30 box
    // asked for radius 20 gets 15.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, Cairo would draw a line from the previous shape's current point to
    // the first arc. The straight sides need no calls, since each arc is joined to the end of the
    // one before.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr_, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr_);
}

void Canvas::circle(double cx, double cy, double r) {
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr_);
}

void Canvas::ellipse(double cx, double cy, double rx, double ry) {
    // A unit circle is drawn under a stretched matrix. Restoring the matrix keeps the path but not
    // the stretch, so a later stroke has even width all round. Neither radius may be zero, as
    // Cairo rejects a matrix that cannot be inverted.
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_scale(cr_, rx, ry);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr_);
    cairo_restore(cr_);
}

void Canvas::star(double cx, double cy, double r, double ri, int n) {
    cairo_new_sub_path(cr_);
    // Even steps lie on the outer radius and odd ones on the inner. With n = 5 that is ten corners
    // 36 degrees apart, starting at -90 degrees, which is upwards because y grows down.
    for (int i = 0; i < 2 * n; ++i) {
        double a = -M_PI / 2 + i * M_PI / n;
        double rr = (i % 2 == 0) ? r : ri;
        double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
        if (i == 0)
            cairo_move_to(cr_, x, y);
        else
            cairo_line_to(cr_, x, y);
    }
    cairo_close_path(cr_);
}

void Canvas::heart(double cx, double cy, double s) {
    // Two lobes and a point, sized so the shape spans about s x s.
    double top = cy - s * 0.28;
    cairo_new_sub_path(cr_);
    // Starts at the lower point, climbs round the left lobe to the notch at top, then mirrors the
    // same offsets down the right side.
    cairo_move_to(cr_, cx, cy + s * 0.45);
    cairo_curve_to(cr_, cx - s * 0.55, cy + s * 0.05, cx - s * 0.55, top - s * 0.3, cx - s * 0.25,
                   top - s * 0.22);
    cairo_curve_to(cr_, cx - s * 0.1, top - s * 0.18, cx, top - s * 0.05, cx, top);
    cairo_curve_to(cr_, cx, top - s * 0.05, cx + s * 0.1, top - s * 0.18, cx + s * 0.25,
                   top - s * 0.22);
    cairo_curve_to(cr_, cx + s * 0.55, top - s * 0.3, cx + s * 0.55, cy + s * 0.05, cx,
                   cy + s * 0.45);
    cairo_close_path(cr_);
}

// xy holds x, y pairs and points counts the pairs, so three points read six doubles.
void Canvas::polygon(const double* xy, int points) {
    cairo_new_sub_path(cr_);
    for (int i = 0; i < points; ++i) {
        if (i == 0)
            cairo_move_to(cr_, xy[0], xy[1]);
        else
            cairo_line_to(cr_, xy[2 * i], xy[2 * i + 1]);
    }
    cairo_close_path(cr_);
}

void Canvas::fill(const Rgb& c, double alpha) {
    color(c, alpha);
    cairo_fill(cr_);
}

void Canvas::fillPreserve(const Rgb& c, double alpha) {
    color(c, alpha);
    cairo_fill_preserve(cr_);
}

void Canvas::stroke(const Rgb& c, double width, double alpha) {
    color(c, alpha);
    cairo_set_line_width(cr_, width);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr_);
}

void Canvas::strokePreserve(const Rgb& c, double width, double alpha) {
    color(c, alpha);
    cairo_set_line_width(cr_, width);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr_);
}

void Canvas::fillVertical(const Rgb& top, const Rgb& bottom, double y0, double y1, bool keep) {
    // y0 and y1 are in canvas coordinates, not relative to the path; beyond them the end colours
    // carry on.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr_, p);
    if (keep)
        cairo_fill_preserve(cr_);
    else
        cairo_fill(cr_);
    // The context holds its own reference to the pattern, so only the creator's is dropped here.
    cairo_pattern_destroy(p);
}

void Canvas::glow(double cx, double cy, double r, const Rgb& c, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr_, p);
    // The circle joins whatever path is pending, so a shape left unpainted before this call would
    // be filled with the light too.
    circle(cx, cy, r);
    cairo_fill(cr_);
    cairo_pattern_destroy(p);
}

void Canvas::bevelTile(double x, double y, double w, double h, double r, const Rgb& base) {
    // Dark rim (the body's shadow side), then the gradient body, then a top highlight.
    roundRect(x, y, w, h, r);
    fill(base.shade(0.55));
    // For a tile 100 wide, in is 5: the body starts 1.5 below the top and ends 5 above the bottom,
    // so the dark rim shows mostly underneath.
    double in = std::max(2.0, w * 0.05);
    roundRect(x + in * 0.5, y + in * 0.3, w - in, h - in * 1.3, r * 0.85);
    fillVertical(base.shade(1.22), base.shade(0.9), y, y + h);
    roundRect(x + in * 1.6, y + in * 0.9, w - in * 3.2, h * 0.34, r * 0.6);
    color({1, 1, 1}, 0.22);
    cairo_fill(cr_);
}

void Canvas::panel(double x, double y, double w, double h, const Rgb& frame, const Rgb& paper) {
    // Drop shadow, wooden frame, paper inset with a faint inner line.
    roundRect(x + 3, y + 5, w, h, 18);
    fill({0, 0, 0}, 0.35);
    roundRect(x, y, w, h, 18);
    // The path is kept so that the same outline can be stroked over the fill.
    fillVertical(frame.shade(1.15), frame.shade(0.8), y, y + h, true);
    stroke(frame.shade(0.5), 3);
    roundRect(x + 10, y + 10, w - 20, h - 20, 11);
    fillVertical(paper.shade(1.08), paper.shade(0.95), y + 10, y + h - 10, true);
    stroke(frame.shade(0.6), 1.5);
    roundRect(x + 15, y + 15, w - 30, h - 30, 8);
    stroke(paper.shade(0.82), 1, 0.8);
}

void Canvas::setFont(Face face, double size) {
    cairo_set_font_face(cr_, FontLibrary::face(face));
    cairo_set_font_size(cr_, size);
}

std::string Canvas::shown(const std::string& utf8, Face& face) {
    // Recorded before translation, and before text() returns on an empty string, so the probe sees
    // the given keys.
    if (probe_) probe_->push_back(utf8);
    std::string text = say(utf8);
    // In UTF-8 every byte of a non-ASCII character is 0x80 or more. One such character moves the
    // whole text to the Japanese face; the cast matters where char is signed.
    for (char ch : text)
        if (static_cast<unsigned char>(ch) >= 0x80) {
            face = Face::Cjk; // kana and kanji: the Latin faces have none
            break;
        }
    return text;
}

double Canvas::textWidth(const std::string& english, Face face, double size) {
    const std::string utf8 = shown(english, face);
    cairo_save(cr_);
    setFont(face, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, utf8.c_str(), &ext);
    cairo_restore(cr_);
    // This is the pen advance, side bearings included, whereas text() fits and centres by the
    // inked width. Callers add room for an outline themselves.
    return ext.x_advance;
}

void Canvas::text(const std::string& english, Face face, double size, double cx, double cy,
                  const Rgb& fill, double outline, const Rgb& outlineColor, double maxWidth) {
    const std::string utf8 = shown(english, face);
    if (utf8.empty()) return;
    cairo_save(cr_);
    setFont(face, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, utf8.c_str(), &ext);
    if (maxWidth > 0 && ext.width + 2 * outline > maxWidth) {
        // An inked width of 200 with no outline and a maxWidth of 100 gives k = 0.5, so size 40
        // becomes 20. The extents are measured again because the centring below needs those of the
        // new size.
        double k = maxWidth / (ext.width + 2 * outline);
        size *= k;
        setFont(face, size);
        cairo_text_extents(cr_, utf8.c_str(), &ext);
    }
    // Centres the inked box, not the baseline or the advance, so the bearings are taken off: a
    // text's vertical place depends on which letters it holds.
    double x = cx - ext.x_bearing - ext.width / 2;
    double y = cy - ext.y_bearing - ext.height / 2;
    cairo_move_to(cr_, x, y);
    cairo_text_path(cr_, utf8.c_str());
    if (outline > 0) {
        color(outlineColor);
        // A stroke straddles the glyph edge, so it is twice as wide as the outline, and the fill
        // painted afterwards covers the inner half.
        cairo_set_line_width(cr_, outline * 2);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr_);
    }
    color(fill);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

} // namespace bake
