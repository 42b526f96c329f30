// Word-find pictures.
#include "WordArt.h"

#include <cmath>
#include <cstdio>

#include "CharTable.h"
#include "Icons.h"

namespace bake {
namespace {

using namespace palette;

// Registers the word-find pictures on a Sheet: each add call gives a frame name, a size and a
// callback that paints it on a Canvas. The tile and chalk sets walk the same CharTable, so both
// cover the same codes, while the kanji frames arrive already named and are filtered by set.
// Callbacks capture their text by value, so they stay valid after the loop that made them has
// moved on.
const Rgb kTile = Rgb::hex(0xF3DDB0);
const Rgb kTouch = Rgb::hex(0xFFD23F);
const Rgb kChalkText = Rgb::hex(0xF8F8F2);

// Pads the code to at least three digits: stem "word", code 7 and suffix "touch" give
// "word007touch".
std::string codeName(const char* stem, int code, const char* suffix = "") {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%03d%s", stem, code, suffix);
    return buf;
}

// The first byte decides: in UTF-8 every multi-byte character starts at 0x80 or above. The cast
// matters because plain char may be signed, which would make such bytes negative and send them all
// to Sans.
Face faceFor(const std::string& ch) {
    // Digits and signs read better in the Latin face; kana need the Japanese one.
    return static_cast<unsigned char>(ch[0]) < 0x80 ? Face::Sans : Face::Cjk;
}

} // namespace

void WordArt::addTiles(Sheet& s, const CharTable& table, bool touched) {
    for (const auto& [code, ch] : table.chars())
        s.add(codeName("word", code, touched ? "touch" : ""), 100, 100, [ch, touched](Canvas& c) {
            Rgb base = touched ? kTouch : kTile;
            // Painted before the tile, which then covers its middle and leaves the light showing
            // round the edge.
            if (touched) c.glow(50, 50, 52, Rgb::hex(0xFFF3A0), 0.9);
            c.bevelTile(4, 4, 92, 92, 16, base);
            c.text(ch, faceFor(ch), 62, 50, 48, touched ? Rgb::hex(0x7A2E00) : kInk);
        });
}

void WordArt::addChalk(Sheet& s, const CharTable& table) {
    for (const auto& [code, ch] : table.chars())
        s.add(codeName("h", code), 100, 100, [ch](Canvas& c) {
            // A black copy, one unit right and two down, goes first so that it shows as a shadow
            // behind the chalk.
            c.text(ch, faceFor(ch), 84, 51, 52, {0, 0, 0}, 0);
            c.text(ch, faceFor(ch), 84, 50, 50, kChalkText, 0);
        });
}

void WordArt::addKanji(Sheet& s, const std::vector<KanjiPicture>& pictures, int set) {
    for (const KanjiPicture& k : pictures) {
        if (k.set != set) continue;
        s.add(k.frame, 240, 120, [text = k.text](Canvas& c) {
            c.text(text, Face::Cjk, 100, 121, 62, {0, 0, 0}, 0, {}, 230);
            c.text(text, Face::Cjk, 100, 120, 60, kChalkText, 0, {}, 230);
        });
    }
}

void WordArt::addTeacher(Sheet& s) {
    const char* categories[] = {"Math", "Social", "Kanji", "Science", "Words"};
    for (int i = 0; i < 5; ++i) {
        char name[16];
        // The array order fixes the names: "cate00" is Math and "cate04" is Words, so reordering
        // the list moves the pictures.
        std::snprintf(name, sizeof name, "cate%02d", i);
        s.add(name, 140, 50, [t = std::string(categories[i])](Canvas& c) {
            c.text(t, Face::Sans, 30, 70, 25, Rgb::hex(0xB0300C), 2, kCream, 134);
        });
    }
    s.add("fukidashi", 200, 110, [](Canvas& c) {
        // The teacher stands to the right, so the tail points at her.
        double tail[] = {176, 72, 199, 64, 184, 38};
        c.polygon(tail, 3);
        c.fillPreserve({1, 1, 1});
        c.stroke(kInk, 3);
        c.ellipse(100, 52, 92, 44);
        c.fillPreserve({1, 1, 1});
        c.stroke(kInk, 3);
        // Fills the tail a second time without a stroke, which wipes out the piece of the
        // ellipse's outline crossing it and joins tail and bubble into one shape.
        c.polygon(tail, 3);
        c.fill({1, 1, 1});
    });
    s.add("teacher", 120, 180, [](Canvas& c) {
        // Body in a green jacket, a friendly face with glasses, a pointer in hand.
        c.roundRect(28, 90, 64, 86, 20);
        c.fillVertical(Rgb::hex(0x4E8F5A), Rgb::hex(0x2F5E3A), 90, 176, true);
        c.stroke(Rgb::hex(0x1E3A24), 2);
        double collar[] = {48, 90, 60, 112, 72, 90};
        c.polygon(collar, 3);
        c.fill({1, 1, 1});
        cairo_move_to(c.cr(), 30, 120);
        cairo_line_to(c.cr(), 2, 60);
        c.stroke(Rgb::hex(0x8B5A2B), 4);
        c.circle(30, 120, 7);
        c.fill(Rgb::hex(0xF7C9A0));
        // Hair first, then the face over it. Both circles end at y 90, but the hair starts at 26
        // and the face at 38, so the hair shows at the top and sides.
        c.circle(60, 58, 32);
        c.fill(Rgb::hex(0x4A2E1C));
        c.circle(60, 64, 26);
        c.fillVertical(Rgb::hex(0xFAD4B0), Rgb::hex(0xE8B08A), 38, 90, true);
        c.stroke(Rgb::hex(0x7A4A2A), 1.5);
        for (int side = -1; side <= 1; side += 2) {
            c.circle(60 + side * 11, 62, 8);
            c.stroke(Rgb::hex(0x333333), 2.5);
            c.circle(60 + side * 11, 62, 2.5);
            c.fill(kInk);
        }
        // Starts a fresh sub-path so that cairo_arc draws no line from an earlier point. With y
        // pointing down, angles from 0.3 to pi - 0.3 lie below the centre, which makes a smile.
        cairo_new_sub_path(c.cr());
        cairo_arc(c.cr(), 60, 74, 7, 0.3, M_PI - 0.3);
        c.stroke(kInk, 2);
        c.circle(60, 30, 12);
        c.fill(Rgb::hex(0x4A2E1C));
    });
}

} // namespace bake
