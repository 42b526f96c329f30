// Splash, help pages and review buttons, drawn at 1 pixel per design point.
#include "ImageBaker.h"

#include <cairo.h>

#include <algorithm>
#include <functional>

#include "BlockArt.h"
#include "ButtonArt.h"
#include "Icons.h"
#include "PlayerArt.h"
#include "ScreenArt.h"

namespace bake {
namespace {

using namespace palette;

// A picture of w x h points at `scale` pixels per point.
bool writePng(const std::string& path, int w, int h, const std::function<void(Canvas&)>& draw,
              int scale = 1) {
    // The picture functions draw in design points, and this scale lets one function serve both
    // sizes: 320 x 480 points at scale 2 give 640 x 960 pixels. A new ARGB32 surface starts fully
    // transparent, so what a picture leaves unpainted stays see-through in the PNG.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * scale, h * scale);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, scale, scale);
    Canvas c(cr);
    draw(c);
    cairo_destroy(cr);
    // Cairo hands back an error object rather than null when a surface cannot be made, and writing
    // one returns its error status. This single test therefore covers a failed creation as well as
    // a failed file write.
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

struct HelpPage {
    const char* title;
    // All four must be given: a shorter list would leave null pointers, and helpPage measures and
    // draws each entry.
    const char* lines[4];
    std::function<void(Canvas&, double)> picture; // centred at (160, y)
};

// Centres the row on x = 160, the middle of the 320-point page, with a pitch of 48 points: four
// codes start at 64 and end at 256. Five codes span 40 .. 280; a sixth would cross the paper's
// inner line.
void blockRow(Canvas& c, double y, std::initializer_list<int> codes) {
    double x = 160 - codes.size() * 24.0;
    for (int code : codes) {
        // Each block gets its own save and restore, since translate and scale add up; without them
        // the second block would be placed in the first one's shrunken coordinates.
        c.save();
        c.translate(x, y - 24);
        c.scale(0.46, 0.46);
        BlockArt::drawBlock(c, 0, code);
        c.restore();
        x += 48;
    }
}

// The position in this table is the page number: write pairs entry i with the i-th name of its
// file lists, and both its loop and the "/ 5" in helpPage count on five entries. The Japanese
// pages use these same strings, with the canvas language set beforehand.
const HelpPage kPages[] = {
    {"Dig down!",
     {"Tap the arrows to walk", "or dig left, down and right.", "Reach the golden floor",
      "to go to the next board."},
     [](Canvas& c, double y) {
         c.save();
         c.translate(40, y - 55);
         PlayerArt::drawMiner(c, {.facing = 0, .pick = 0.6});
         c.restore();
         // Right of the pick, and inside the paper's inner line (x 29 .. 291).
         for (int d = 0; d < 3; ++d) {
             // The centres fall at 184, 224 and 264, so the last button ends at 282. The loop
             // index doubles as the arrow's direction: left, down, right.
             double x = 184 + d * 40, by = y;
             c.roundRect(x - 18, by - 18, 36, 36, 10);
             c.fillVertical(Rgb::hex(0xB88A5A), Rgb::hex(0x7A5230), by - 18, by + 18, true);
             c.stroke(Rgb::hex(0x4A2E1C), 1.5);
             Icons::arrow(c, x, by, 24, d, kCream);
         }
     }},
    {"Colours",
     {"A dug block takes its whole", "group of one colour along.",
      "Each colour has its own sign:", "circle, triangle, square, cross."},
     [](Canvas& c, double y) {
         blockRow(c, y, {0, 1, 2, 3});
     }},
    {"Falling blocks",
     {"Blocks with nothing below", "wobble and fall. Three of a", "colour that meet vanish.",
      "Don't get caught under one!"},
     [](Canvas& c, double y) {
         blockRow(c, y, {5, 4, 6});
     }},
    {"Items",
     {"Hearts heal, coins buy lives,", "clocks slow time, bombs, stars",
      "and bolts clear the ground.", "Swords charge your attack."},
     [](Canvas& c, double y) {
         blockRow(c, y, {7, 9, 11, 17, 12});
     }},
    {"Life",
     {"Life drains every second,", "and breaking hard rock hurts.", "Clear story stages for stars",
      "and unlock the next one."},
     [](Canvas& c, double y) {
         Icons::heart(c, 110, y, 70);
         Icons::star(c, 210, y, 70);
     }},
};

// Lays the page out as a 480-point block centred in the height h, while the background takes the
// full height. The offset top is 0 at 480, 44 at 568 and 120 at 720, so the panel and its text
// keep the same spacing at every height.
void helpPage(Canvas& c, int h, const HelpPage& p, int index) {
    ScreenArt::underground(c, Rgb::hex(0x8A5B3A), Rgb::hex(0x3E2616), 200 + index, h);
    double top = (h - 480) / 2.0;
    c.panel(14, top + 40, 292, 400, kWood, kPaper);
    c.text(p.title, Face::Sans, 28, 160, top + 78, kInk);
    // The blinking "Touch" prompt sits at the screen's middle: the band around it stays free.
    p.picture(c, top + 150);
    // One size for the four lines, the largest up to 16 at which the widest keeps a margin
    // inside the paper's inner line.
    constexpr double kLineWidth = 244;
    double size = 16;
    for (const char* line : p.lines)
        size = std::min(size, 16 * kLineWidth / c.textWidth(line, Face::Sans, 16));
    for (int i = 0; i < 4; ++i) c.text(p.lines[i], Face::Sans, size, 160, top + 290 + i * 27, kInk);
    char page[16];
    std::snprintf(page, sizeof page, "%d / 5", index + 1);
    c.text(page, Face::Sans, 14, 160, top + 410, kWood);
}

} // namespace

std::vector<std::string> ImageBaker::names() {
    // These names must match the ones write uses, including the spelling "help_01w.png". In both
    // loops below, count is taken before anything is added, so a loop does not go on to make twins
    // of its own twins. The 18 names here grow by 16 -hd twins and then by 32 Japanese ones, 66 in
    // all.
    std::vector<std::string> n = {
        "Default.png",  "btnReview_OFF.png", "btnReview_ON.png", "help00.png",   "help01.png",
        "help02.png",   "help03.png",        "help04.png",       "help00_w.png", "help_01w.png",
        "help02_w.png", "help03_w.png",      "help04_w.png",     "help00_t.png", "help01_t.png",
        "help02_t.png", "help03_t.png",      "help04_t.png"};
    // Every full-screen picture has a twin at twice the pixels for the -hd start-up.
    for (std::size_t i = 0, count = n.size(); i < count; ++i)
        if (!n[i].starts_with("btnReview")) n.push_back(hdName(n[i]));
    // Pictures with words have a Japanese twin: "help00~ja.png", "help00-hd~ja.png".
    for (std::size_t i = 0, count = n.size(); i < count; ++i)
        if (!n[i].starts_with("Default")) n.push_back(japaneseName(n[i]));
    return n;
}

std::string ImageBaker::japaneseName(const std::string& file) {
    return file.substr(0, file.size() - 4) + "~ja.png";
}

// Cuts the last four characters, so the name must end in ".png". Apply this before japaneseName:
// that order gives "help00-hd~ja.png", the form names lists.
std::string ImageBaker::hdName(const std::string& file) {
    return file.substr(0, file.size() - 4) + "-hd.png";
}

// Stops at the first file that fails; those already written stay in dir.
bool ImageBaker::write(const std::string& dir, std::string* error) {
    // The splash sets no language and is written once per scale, outside the language loop, which
    // is why names gives it no Japanese twin.
    auto splash = [](Canvas& c) {
        ScreenArt::underground(c, Rgb::hex(0x9A6A42), Rgb::hex(0x2E1C10), 3);
        c.glow(160, 240, 200, Rgb::hex(0xFFD070), 0.35);
        ScreenArt::logo(c, 160, 170, 56);
        c.save();
        c.translate(100, 230);
        c.scale(1.2, 1.2);
        PlayerArt::drawMiner(c, {.facing = 0, .pick = 0.5});
        c.restore();
    };
    bool ok = writePng(dir + "/Default.png", 320, 480, splash) &&
              writePng(dir + "/" + hdName("Default.png"), 320, 480, splash, 2);
    const char* plain[] = {"help00.png", "help01.png", "help02.png", "help03.png", "help04.png"};
    const char* tall[] = {"help00_w.png", "help_01w.png", "help02_w.png", "help03_w.png",
                          "help04_w.png"};
    // The tallest screens' pages (720 points), shown centred on any height above 568.
    const char* tallest[] = {"help00_t.png", "help01_t.png", "help02_t.png", "help03_t.png",
                             "help04_t.png"};
    for (Lang lang : {Lang::English, Lang::Japanese}) {
        auto local = [lang](const std::string& file) {
            return lang == Lang::English ? file : japaneseName(file);
        };
        // Testing ok in each loop condition matters because the body assigns it anew: a later
        // success would otherwise hide an earlier failure.
        for (int pressed = 0; pressed < 2 && ok; ++pressed)
            ok = writePng(dir + "/" + local(pressed ? "btnReview_ON.png" : "btnReview_OFF.png"),
                          200, 80, [pressed, lang](Canvas& c) {
                              c.setLanguage(lang);
                              ButtonArt::captionButton(c, 200, 80, "Review", Rgb::hex(0xE07B24),
                                                       pressed);
                          });
        for (int i = 0; i < 5 && ok; ++i)
            for (int scale = 1; scale <= 2 && ok; ++scale) {
                auto name = [scale, &local](const char* file) {
                    return local(scale == 1 ? std::string(file) : hdName(file));
                };
                // Makes the drawing function for one page at a given height. The values are
                // captured by copy, so the returned function does not depend on this lambda's own
                // parameter h after it returns.
                auto page = [i, lang](int h) {
                    return [i, lang, h](Canvas& c) {
                        c.setLanguage(lang);
                        helpPage(c, h, kPages[i], i);
                    };
                };
                ok = writePng(dir + "/" + name(plain[i]), 320, 480, page(480), scale) &&
                     writePng(dir + "/" + name(tall[i]), 320, 568, page(568), scale) &&
                     writePng(dir + "/" + name(tallest[i]), 320, 720, page(720), scale);
            }
    }
    if (!ok && error) *error = "cannot write an image file";
    return ok;
}

} // namespace bake
