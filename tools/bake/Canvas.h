// Drawing helpers over a Cairo context: the shapes, shading and text every picture is made of.
// Coordinates are design points with y growing downwards, as Cairo has it.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "Translation.h"

namespace bake {

struct Rgb {
    double r = 0, g = 0, b = 0;
    static Rgb hex(unsigned v) {
        return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
    }
    // k > 1 lightens towards white, k < 1 darkens towards black.
    Rgb shade(double k) const;
    Rgb mix(const Rgb& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t};
    }
};

enum class Face { Sans, Serif, Cjk };

class Canvas {
public:
    explicit Canvas(cairo_t* cr) : cr_(cr) {}
    cairo_t* cr() const { return cr_; }

    void save() { cairo_save(cr_); }
    void restore() { cairo_restore(cr_); }
    void translate(double x, double y) { cairo_translate(cr_, x, y); }
    void scale(double sx, double sy) { cairo_scale(cr_, sx, sy); }
    void rotate(double radians) { cairo_rotate(cr_, radians); }

    void color(const Rgb& c, double alpha = 1.0);
    void newPath() { cairo_new_path(cr_); }
    void roundRect(double x, double y, double w, double h, double r);
    void circle(double cx, double cy, double r);
    void ellipse(double cx, double cy, double rx, double ry);
    // A star of n points, outer radius r, inner radius ri; first point upwards.
    void star(double cx, double cy, double r, double ri, int n = 5);
    void heart(double cx, double cy, double size);
    void polygon(const double* xy, int points);

    void fill(const Rgb& c, double alpha = 1.0);
    void fillPreserve(const Rgb& c, double alpha = 1.0);
    void stroke(const Rgb& c, double width, double alpha = 1.0);
    void strokePreserve(const Rgb& c, double width, double alpha = 1.0);
    // Vertical gradient fill of the current path from top colour at y0 to bottom at y1.
    void fillVertical(const Rgb& top, const Rgb& bottom, double y0, double y1, bool keep = false);
    // A soft radial light: centre colour fading out to transparent at radius r.
    void glow(double cx, double cy, double r, const Rgb& c, double alpha);

    // A rounded, softly shaded tile: gradient body, light rim at the top, dark rim below.
    void bevelTile(double x, double y, double w, double h, double r, const Rgb& base);
    // A panel for boards and dialogs: wood-and-parchment frame.
    void panel(double x, double y, double w, double h, const Rgb& frame, const Rgb& paper);

    // Text centred on (cx, cy) at the given pixel size, shrunk to fit maxWidth when set.
    // An outline of `outline` points is drawn under the fill when > 0.
    void text(const std::string& utf8, Face face, double size, double cx, double cy,
              const Rgb& fill, double outline = 0, const Rgb& outlineColor = {},
              double maxWidth = 0);
    // The advance width of a text at a size.
    double textWidth(const std::string& utf8, Face face, double size);

    // The language the picture speaks: text() and textWidth() take the English they are given
    // to the table's Japanese (in the Japanese face) when it is Japanese.
    void setLanguage(Lang lang) { lang_ = lang; }
    Lang language() const { return lang_; }
    // A text as this canvas shows it.
    std::string say(const std::string& english) const { return Translation::in(english, lang_); }
    // Collects every text given to text() and textWidth(), untranslated.
    void setProbe(std::vector<std::string>* texts) { probe_ = texts; }

private:
    void setFont(Face face, double size);
    // The text as shown and the face it is shown in.
    std::string shown(const std::string& utf8, Face& face);
    cairo_t* cr_;
    Lang lang_ = Lang::English;
    std::vector<std::string>* probe_ = nullptr;
};

} // namespace bake
