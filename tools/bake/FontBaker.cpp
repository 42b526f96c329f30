// Bitmap font rendering with Cairo and stb_rect_pack.
#include "FontBaker.h"

#include <stb/stb_rect_pack.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "Canvas.h"
#include "FontLibrary.h"
#include "Translation.h"

namespace bake {
namespace {

// Renders each style as two PNG pages of glyphs and a text .fnt description that places every
// glyph on them. writeFont sorts the characters into the pages and measures them on a throwaway
// surface, packPage finds each a place, and the drawing loop then paints the glyphs and adds their
// lines to the description. The measured extents serve both the drawing and the offsets, so the
// two must stay in step. The description is written last, after both pictures have succeeded, and
// the first failure ends the run with its reason in error.
struct Style {
    const char* name;
    Face face;
    double size;
    // The width of rim showing outside the glyph's edge; it also sets the padding and widens the
    // advance.
    double outline;
    Rgb top, bottom, rim;
};

// Glyphs are large (the game draws labels at scale 0.3 to 0.5), so they stay crisp on a
// 2x window.
const Style kStyles[] = {
    {"score", Face::Sans, 64, 4, Rgb::hex(0xFFFFFF), Rgb::hex(0xF1E4CF), Rgb::hex(0x3B2416)},
    {"gold", Face::Serif, 64, 4, Rgb::hex(0xFFF1A0), Rgb::hex(0xE8A317), Rgb::hex(0x5A2A08)},
};

// The extents are relative to the pen origin. w and h are whole pixels including the padding, and
// stay 0 for the space, which has an advance but no picture.
struct GlyphBox {
    int code;
    cairo_text_extents_t ext;
    int w, h;
    bool wide; // drawn in the Japanese face
};

// Encodes one code point as Cairo's text calls expect it. U+3042 takes the three-byte branch: 0xE0
// | 3, 0x80 | 1 and 0x80 | 2 give E3 81 82.
std::string utf8(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// Packs the boxes (GlyphBox::w, h) into the smallest page from 512 x 256 up that holds them;
// false when even 4096 x 4096 does not.
bool packPage(std::vector<GlyphBox>& boxes, std::vector<stbrp_rect>& rects, int& W, int& H) {
    rects.assign(boxes.size(), {});
    // Each slot is 2 larger than its glyph, leaving a border of one pixel all round, so
    // neighbouring pictures are at least 2 apart and do not bleed into each other when scaled. The
    // id leads back to the box.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        rects[i] = {static_cast<int>(i), boxes[i].w + 2, boxes[i].h + 2, 0, 0, 0};
    W = 512;
    H = 256;
    for (;;) {
        // With as many nodes as the page has columns, the packer can place rectangles without
        // rounding their widths.
        std::vector<stbrp_node> nodes(W);
        stbrp_context ctx;
        stbrp_init_target(&ctx, W, H, nodes.data(), W);
        if (stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()))) return true;
        // The shorter side doubles first: 512 x 256, 512 x 512, 1024 x 512 and so on to 4096 x
        // 4096. Each try packs all the rectangles afresh. An empty list fits at once and gives a
        // blank page of the first size.
        if (H < W)
            H *= 2;
        else
            W *= 2;
        if (W > 4096) return false;
    }
}

bool writeFont(const Style& st, const std::string& dir, std::string* error) {
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* pcr = cairo_create(probe);
    cairo_set_font_face(pcr, FontLibrary::face(st.face));
    cairo_set_font_size(pcr, st.size);
    cairo_font_extents_t fe;
    // Taken while the style's own face is set, before the loop below switches faces: this ascent
    // and height hold for the Japanese glyphs too, which keeps one baseline.
    cairo_font_extents(pcr, &fe);
    // Room for the outline on each side plus a pixel for its smoothed edge: an outline of 4 gives
    // 5.
    const int pad = static_cast<int>(std::ceil(st.outline)) + 1;
    // Two pages: what every language shows (ASCII in the font's own face, the English texts'
    // other signs) and the Japanese texts' own characters (kana, kanji, signs) in the Japanese
    // face, at the same size and on the same baseline. The game reads and decodes the second
    // page only once a Japanese text shows, and a browser fetches it only then.
    std::vector<GlyphBox> pages[2];
    std::u32string common;
    for (int code = 32; code < 127; ++code) common.push_back(char32_t(code));
    common += Translation::wideCharacters(true);
    for (char32_t cp : Translation::wideCharacters()) {
        // A character in both sets goes to the first page alone, so its id is not listed again on
        // the second.
        const bool shared = common.find(cp) != std::u32string::npos;
        GlyphBox g{static_cast<int>(cp), {}, 0, 0, true};
        (shared ? pages[0] : pages[1]).push_back(g);
    }
    // Adds the ASCII characters in the style's face. Signs from 127 up are passed over here, since
    // the loop above places those it meets on the first page in the Japanese face.
    for (char32_t cp : common)
        if (cp < 127) pages[0].push_back({static_cast<int>(cp), {}, 0, 0, false});
    for (auto& page : pages)
        for (GlyphBox& g : page) {
            cairo_set_font_face(pcr, FontLibrary::face(g.wide ? Face::Cjk : st.face));
            const std::string s = utf8(static_cast<char32_t>(g.code));
            cairo_text_extents(pcr, s.c_str(), &g.ext);
            if (g.code != ' ') {
                // An inked width of 37.2 becomes 38 + 2 * 5 = 48.
                g.w = static_cast<int>(std::ceil(g.ext.width)) + 2 * pad;
                g.h = static_cast<int>(std::ceil(g.ext.height)) + 2 * pad;
            }
        }
    cairo_destroy(pcr);
    cairo_surface_destroy(probe);

    const std::string files[2] = {std::string(st.name) + ".png", std::string(st.name) + "~ja.png"};
    std::vector<stbrp_rect> rects[2];
    int W[2] = {0, 0}, H[2] = {0, 0};
    // Both pages are packed before anything is written, so glyphs that do not fit leave no new
    // files for this style.
    for (int p = 0; p < 2; ++p)
        if (!packPage(pages[p], rects[p], W[p], H[p])) {
            if (error) *error = std::string(st.name) + ".fnt: glyphs do not fit";
            return false;
        }
    const int lineHeight = static_cast<int>(std::ceil(fe.height));
    const int base = static_cast<int>(std::round(fe.ascent));
    std::string text;
    char line[256];
    std::snprintf(line, sizeof line,
                  "info face=\"%s\" size=%d bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 "
                  "smooth=1 aa=1 padding=0,0,0,0 spacing=2,2\n",
                  st.face == Face::Sans ? "DejaVu Sans Bold" : "DejaVu Serif Bold",
                  static_cast<int>(st.size));
    text += line;
    // The pages differ in size: the common line gives the first's, each picture its own.
    std::snprintf(line, sizeof line,
                  "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=2 packed=0\n", lineHeight,
                  base, W[0], H[0]);
    text += line;
    for (int p = 0; p < 2; ++p) {
        std::snprintf(line, sizeof line, "page id=%d file=\"%s\"\n", p, files[p].c_str());
        text += line;
    }
    std::snprintf(line, sizeof line, "chars count=%zu\n", pages[0].size() + pages[1].size());
    text += line;
    for (int p = 0; p < 2; ++p) {
        cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W[p], H[p]);
        cairo_t* cr = cairo_create(page);
        // A new context knows nothing of the measuring one, so the size is set again; it must
        // match, or the extents no longer fit the drawing.
        cairo_set_font_size(cr, st.size);
        for (const stbrp_rect& r : rects[p]) {
            const GlyphBox& g = pages[p][r.id];
            // Steps over the slot's one-pixel border.
            int x = r.x + 1, y = r.y + 1;
            if (g.w > 0) {
                const std::string str = utf8(static_cast<char32_t>(g.code));
                const char* s = str.c_str();
                cairo_set_font_face(cr, FontLibrary::face(g.wide ? Face::Cjk : st.face));
                // Puts the pen where the ink starts pad pixels inside the box: with x = 11, pad =
                // 5 and a bearing of 3, ox is 13 and the ink begins at 16.
                double ox = x + pad - g.ext.x_bearing, oy = y + pad - g.ext.y_bearing;
                cairo_move_to(cr, ox, oy);
                cairo_text_path(cr, s);
                cairo_set_source_rgb(cr, st.rim.r, st.rim.g, st.rim.b);
                cairo_set_line_width(cr, st.outline * 2);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke_preserve(cr);
                // The gradient hangs from the baseline, not from the glyph's box, so tall and
                // short letters have the same colour at the same height. Parts above or below it
                // keep the end colours.
                cairo_pattern_t* pat = cairo_pattern_create_linear(0, oy - fe.ascent * 0.75, 0, oy);
                cairo_pattern_add_color_stop_rgb(pat, 0, st.top.r, st.top.g, st.top.b);
                cairo_pattern_add_color_stop_rgb(pat, 1, st.bottom.r, st.bottom.g, st.bottom.b);
                cairo_set_source(cr, pat);
                cairo_fill(cr);
                cairo_pattern_destroy(pat);
            }
            // The offsets run from the pen position and line top to the padded picture, so the
            // padding is taken off again. With base 59, a y bearing of -46.6 and pad 5, yoff is 59
            // - 47 - 5 = 7.
            int xoff = static_cast<int>(std::floor(g.ext.x_bearing)) - pad;
            int yoff = base + static_cast<int>(std::floor(g.ext.y_bearing)) - pad;
            // The advance grows by one outline width to make room for the rims between letters:
            // 41.4 with an outline of 4 rounds to 45.
            int adv = static_cast<int>(std::round(g.ext.x_advance + st.outline));
            std::snprintf(line, sizeof line,
                          "char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d "
                          "xadvance=%d page=%d chnl=15\n",
                          g.code, g.w ? x : 0, g.w ? y : 0, g.w, g.h, g.w ? xoff : 0,
                          g.w ? yoff : 0, adv, p);
            text += line;
        }
        cairo_destroy(cr);
        const std::string png = dir + "/" + files[p];
        cairo_status_t s = cairo_surface_write_to_png(page, png.c_str());
        // Released before the status is checked, so the failing return does not leak the page.
        cairo_surface_destroy(page);
        if (s != CAIRO_STATUS_SUCCESS) {
            if (error) *error = "cannot write " + png;
            return false;
        }
    }
    text += "kernings count=0\n";
    std::ofstream out(dir + "/" + st.name + ".fnt");
    out << text;
    if (!out) {
        if (error) *error = std::string("cannot write ") + st.name + ".fnt";
        return false;
    }
    return true;
}

} // namespace

// Stops at the first style that fails; files already written by then stay in dir.
bool FontBaker::write(const std::string& dir, std::string* error) {
    for (const Style& st : kStyles)
        if (!writeFont(st, dir, error)) return false;
    return true;
}

} // namespace bake
