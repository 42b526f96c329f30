// Ground blocks and the items buried in them.
#include "BlockArt.h"

#include <cmath>
#include <cstdio>

#include "Icons.h"
#include "game/state/GameCodes.h"

namespace bake {
namespace {

using namespace palette;

// Draws the board's cells as 100 by 100 frames in four tile sets. addTo() registers a frame for
// each pair of set and code, and the stored callback later calls drawBlock(), which sends the code
// to the painter for colours, bedrock, hard rock or floor, or else draws an item in a pocket of
// soil. The set number indexes both kSetNames and kLooks, so the two tables must keep the same
// order and length.
const char* kSetNames[] = {"zoo", "aground", "eground", "uground"};

// Each tile set shifts the colours a little (topsoil, clay, stone, deep rock) while keeping
// their hue and lightness order, so a colour always reads the same.
struct SetLook {
    // Corner radius, in points of the 100-point tile.
    double radius;
    double tint; // lightness factor
    // Fills the pocket behind items, and is mixed into bedrock and hard rock to tie them to their
    // set.
    Rgb soil;
};
const SetLook kLooks[] = {
    {24, 1.0, Rgb::hex(0x6B4A2F)},
    {10, 0.95, Rgb::hex(0x7A4B32)},
    {16, 0.92, Rgb::hex(0x55504A)},
    {12, 0.88, Rgb::hex(0x3E3448)},
};

// The default takes code 3, and would also take anything higher; drawBlock() sends only codes up
// to kLastColour this way.
Rgb colourOf(int code) {
    switch (code) {
    case 0:
        return kSand;
    case 1:
        return kClay;
    case 2:
        return kDeep;
    default:
        return kMoss;
    }
}

void texture(Canvas& c, int set, const Rgb& base) {
    switch (set) {
    case 0: // topsoil: soft pebbles
        // Only the first element spells out its type; the braced ones after it take the same. The
        // comma makes circle and fill one loop body, so each pebble is filled before the next path
        // begins.
        for (auto [x, y, r] : {std::tuple{26., 70., 5.}, {70., 76., 4.}, {78., 34., 3.5}})
            c.circle(x, y, r), c.fill(base.shade(0.8), 0.5);
        break;
    case 1: // clay bricks: mortar lines
        // One level joint at half height, one upright above it at 50 and two below at 28 and 72,
        // so the joints are staggered as in a brick wall. All lines go into one path and one
        // stroke, since separate strokes at 0.6 opacity would show darker where they meet.
        cairo_move_to(c.cr(), 8, 50);
        cairo_line_to(c.cr(), 92, 50);
        cairo_move_to(c.cr(), 50, 10);
        cairo_line_to(c.cr(), 50, 50);
        cairo_move_to(c.cr(), 28, 50);
        cairo_line_to(c.cr(), 28, 90);
        cairo_move_to(c.cr(), 72, 50);
        cairo_line_to(c.cr(), 72, 90);
        c.stroke(base.shade(0.7), 2.5, 0.6);
        break;
    case 2: // stone: speckles
        for (auto [x, y] :
             {std::pair{20., 24.}, {80., 22.}, {16., 78.}, {84., 80.}, {60., 86.}, {34., 88.}})
            c.circle(x, y, 2.5), c.fill(base.shade(0.6), 0.55);
        break;
    default: // deep rock: crystal facets
        cairo_move_to(c.cr(), 10, 30);
        cairo_line_to(c.cr(), 30, 12);
        cairo_move_to(c.cr(), 70, 90);
        cairo_line_to(c.cr(), 90, 70);
        cairo_move_to(c.cr(), 12, 72);
        cairo_line_to(c.cr(), 26, 88);
        c.stroke({1, 1, 1}, 3, 0.25);
        break;
    }
}

void colourBlock(Canvas& c, int set, int code) {
    const SetLook& look = kLooks[set];
    Rgb base = colourOf(code).shade(look.tint);
    // The tile starts at 2 and is 96 wide, which leaves a margin of 2 points on each side of the
    // frame.
    c.bevelTile(2, 2, 96, 96, look.radius, base);
    texture(c, set, base);
    // The symbol carries the colour for players who cannot tell the hues apart: dark on the
    // light colours, light on the dark ones.
    bool light = code == 0 || code == 1;
    // Derived from the tinted base, so the contrast between symbol and block holds in all four
    // sets.
    Rgb sym = light ? base.shade(0.35) : base.shade(1.75);
    // A faint drop shadow under the symbol, then the symbol.
    c.save();
    c.translate(0, 1.5);
    // The shadow is drawn solid into a group and then painted once at 0.45, so parts of the symbol
    // that overlap do not come out darker.
    cairo_push_group(c.cr());
    Icons::colourSymbol(c, code, 50, 50, 62, {0, 0, 0});
    cairo_pop_group_to_source(c.cr());
    cairo_paint_with_alpha(c.cr(), 0.45);
    // Ends the 1.5 point shift, so the symbol itself is centred and the shadow shows below it.
    c.restore();
    Icons::colourSymbol(c, code, 50, 50, 62, sym);
}

void breakBlock(Canvas& c, int set) {
    // Bedrock: cannot be dug. Dark iron plate with rivets and a cross brace.
    Rgb base = Rgb::hex(0x4A4E57).mix(kLooks[set].soil, 0.25);
    c.bevelTile(2, 2, 96, 96, 8, base);
    c.roundRect(14, 14, 72, 72, 6);
    c.stroke(base.shade(0.55), 4);
    cairo_move_to(c.cr(), 22, 22);
    cairo_line_to(c.cr(), 78, 78);
    cairo_move_to(c.cr(), 78, 22);
    cairo_line_to(c.cr(), 22, 78);
    c.stroke(base.shade(0.45), 9);
    // The same cross again, narrower and lighter: 4 over 9 leaves a dark rim of 2.5 on either
    // side. The path is built anew because the first stroke used it up.
    cairo_move_to(c.cr(), 22, 22);
    cairo_line_to(c.cr(), 78, 78);
    cairo_move_to(c.cr(), 78, 22);
    cairo_line_to(c.cr(), 22, 78);
    c.stroke(base.shade(1.25), 4);
    for (auto [x, y] : {std::pair{12., 12.}, {88., 12.}, {12., 88.}, {88., 88.}}) {
        c.circle(x, y, 4.5);
        c.fillVertical(Rgb::hex(0xD8DCE2), Rgb::hex(0x6B7280), y - 4, y + 4);
    }
}

void hardBlock(Canvas& c, int set, bool cracked) {
    // Hard rock: two hits. Granite facets inside a heavy rim; once hit it shows cracks.
    Rgb base = Rgb::hex(0x8F8478).mix(kLooks[set].soil, 0.2);
    c.bevelTile(2, 2, 96, 96, 14, base.shade(0.8));
    // Four corners a row, as x and y in turn, clockwise from the top left.
    const double facets[][8] = {{12, 12, 52, 10, 44, 46, 10, 40},
                                {56, 10, 88, 14, 88, 44, 48, 48},
                                {10, 44, 42, 50, 36, 88, 12, 86},
                                {46, 52, 88, 48, 86, 86, 40, 90}};
    for (int i = 0; i < 4; ++i) {
        c.polygon(facets[i], 4);
        // Entries 1 and 5 are the y of the first and third corners, so the shading runs down the
        // facet, from 12 to 46 for the first. The light end drops by 0.06 a facet, from 1.25 to
        // 1.07, to set neighbours apart.
        c.fillVertical(base.shade(1.25 - i * 0.06), base.shade(0.85), facets[i][1], facets[i][5],
                       true);
        c.stroke(base.shade(0.5), 2.2);
    }
    for (auto [x, y] : {std::pair{26., 24.}, {70., 30.}, {24., 66.}, {66., 70.}}) {
        c.circle(x, y, 2.2);
        c.fill(base.shade(0.55), 0.7);
    }
    c.roundRect(5, 5, 90, 90, 12);
    c.stroke(base.shade(0.45), 4);
    if (cracked) {
        // Six points from the top edge to the bottom. The two side cracks below start at 56, 40
        // and 40, 58, the third and fourth of them, so they must move with these.
        double crack[] = {50, 4, 44, 28, 56, 40, 40, 58, 54, 72, 46, 96};
        cairo_move_to(c.cr(), crack[0], crack[1]);
        for (int i = 1; i < 6; ++i) cairo_line_to(c.cr(), crack[2 * i], crack[2 * i + 1]);
        cairo_move_to(c.cr(), 56, 40);
        cairo_line_to(c.cr(), 84, 30);
        cairo_move_to(c.cr(), 40, 58);
        cairo_line_to(c.cr(), 14, 66);
        c.stroke(Rgb::hex(0x2A211A), 5);
        // The main crack once more, 2 points to the right, thin and light, as a lit edge that
        // gives it depth.
        cairo_move_to(c.cr(), crack[0] + 2, crack[1]);
        for (int i = 1; i < 6; ++i) cairo_line_to(c.cr(), crack[2 * i] + 2, crack[2 * i + 1]);
        c.stroke(base.shade(1.4), 1.5, 0.7);
    }
}

void clearGround(Canvas& c) {
    // The floor of the board: bright bands with downward chevrons, "dig here".
    c.bevelTile(2, 2, 96, 96, 10, Rgb::hex(0xE9D8A6));
    for (int i = 0; i < 2; ++i) {
        // The arms start at 28 and 58 and the tips lie 18 lower, at 46 and 76.
        double y = 28 + i * 30;
        cairo_move_to(c.cr(), 24, y);
        cairo_line_to(c.cr(), 50, y + 18);
        cairo_line_to(c.cr(), 76, y);
        c.stroke(Rgb::hex(0xC9822B), 9);
    }
}

void goldGround(Canvas& c) {
    c.bevelTile(2, 2, 96, 96, 12, kGold);
    c.star(50, 52, 30, 13);
    // Keeps the path, so the stroke that follows outlines the same star.
    c.fillPreserve(Rgb::hex(0xFFF3B0));
    c.stroke(kGold.shade(0.55), 3);
    c.glow(26, 24, 18, {1, 1, 1}, 0.7);
    c.star(26, 24, 9, 2.5, 4);
    c.fill({1, 1, 1});
}

} // namespace

void BlockArt::drawItem(Canvas& c, int code, double cx, double cy, double s) {
    switch (code) {
    case Cell::kLife:
        Icons::heart(c, cx, cy, s);
        break;
    case Cell::kMaxLife:
        // The heart moves up a little and the word sits just below the centre. At the block's size
        // of 76 that is 4.56 up, with letters of 18.24 placed 1.52 down.
        Icons::heart(c, cx, cy - s * 0.06, s);
        c.text("MAX", Face::Sans, s * 0.24, cx, cy + s * 0.02, {1, 1, 1}, s * 0.03,
               kHeart.shade(0.45));
        break;
    case Cell::kCoin:
        Icons::coin(c, cx, cy, s);
        break;
    case Cell::kTimeDrop:
        Icons::hourglass(c, cx, cy, s);
        break;
    case Cell::kTimeLife:
        Icons::clock(c, cx, cy, s);
        break;
    case Cell::kAttack:
        Icons::sword(c, cx, cy, s);
        break;
    case Cell::kRandom:
        Icons::question(c, cx, cy, s);
        break;
    case Cell::kStar:
        Icons::star(c, cx, cy, s);
        break;
    case Cell::kThunder:
        Icons::bolt(c, cx, cy, s);
        break;
    case Cell::kTreasure:
        Icons::chest(c, cx, cy, s);
        break;
    // Any code not listed above ends up as a bomb, so a new item needs its own case.
    default: // Cell::kBomb
        Icons::bomb(c, cx, cy, s);
        break;
    }
}

void BlockArt::drawBlock(Canvas& c, int set, int code) {
    // Colours are the codes up to kLastColour and are tested first. What passes all four tests is
    // taken to be an item.
    if (code <= Cell::kLastColour) return colourBlock(c, set, code);
    if (code == Cell::kBreak) return breakBlock(c, set);
    if (code == Cell::kHard) return hardBlock(c, set, false);
    if (code == Cell::kClearGround) return clearGround(c);
    // Items sit in a pocket of soil darker than any ground colour, so they stand out from it.
    const SetLook& look = kLooks[set];
    c.roundRect(2, 2, 96, 96, look.radius);
    c.fillVertical(look.soil.shade(0.72), look.soil.shade(0.45), 2, 98);
    // The inner edge is rounded less than the outer one, 19.2 against 24 in the first set, to suit
    // its smaller square.
    c.roundRect(10, 10, 80, 80, look.radius * 0.8);
    c.fill({0, 0, 0}, 0.18);
    c.glow(50, 50, 42, Rgb::hex(0xFFE9B0), 0.35);
    drawItem(c, code, 50, 50, 76);
}

void BlockArt::addTo(Sheet& sheet) {
    for (int set = 0; set < 4; ++set)
        for (int code = 0; code < Cell::kCodes; ++code) {
            char name[32];
            // Two digits with a leading zero: code 3 of the first set is zoo03.
            std::snprintf(name, sizeof name, "%s%02d", kSetNames[set], code);
            // Set and code are captured by value, because the loop has moved on by the time the
            // sheet calls this.
            sheet.add(name, 100, 100, [set, code](Canvas& c) { drawBlock(c, set, code); });
        }
    // The cracked rock exists once, with the soil of set 0, and serves whichever set is on the
    // board.
    sheet.add("hground_break01", 100, 100, [](Canvas& c) { hardBlock(c, 0, true); });
    sheet.add("gold", 100, 100, goldGround);
}

} // namespace bake
