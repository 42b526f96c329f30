// The pictograms shared by blocks, HUD, buttons and boards, each drawn centred on (cx, cy)
// within a square of side s, so every item looks the same wherever it appears.
#pragma once

#include "Canvas.h"

namespace bake {

namespace palette {
// The block colours step down in lightness as well as changing hue (sand, clay, blue, moss),
// and the item pockets sit darker still, so no two look alike to any eye or in greyscale.
inline const Rgb kSand = Rgb::hex(0xF9DC6E);  // colour 0: lightest
inline const Rgb kClay = Rgb::hex(0xE98F63);  // colour 1: light terracotta
inline const Rgb kDeep = Rgb::hex(0x4282B3);  // colour 2: mid blue
inline const Rgb kMoss = Rgb::hex(0x1E5C29);  // colour 3: dark moss
inline const Rgb kSoil = Rgb::hex(0x5A3B28);  // item ground
inline const Rgb kWood = Rgb::hex(0x8B5A2B);  // board frames
inline const Rgb kPaper = Rgb::hex(0xF6E7C8); // board insides
inline const Rgb kInk = Rgb::hex(0x3B2416);   // text on paper
inline const Rgb kGold = Rgb::hex(0xF2B632);
inline const Rgb kCream = Rgb::hex(0xFFF4DC);
inline const Rgb kHeart = Rgb::hex(0xE84855);
} // namespace palette

class Icons {
public:
    static void heart(Canvas& c, double cx, double cy, double s);
    static void coin(Canvas& c, double cx, double cy, double s);
    static void hourglass(Canvas& c, double cx, double cy, double s);
    static void clock(Canvas& c, double cx, double cy, double s);
    static void sword(Canvas& c, double cx, double cy, double s);
    static void question(Canvas& c, double cx, double cy, double s);
    static void star(Canvas& c, double cx, double cy, double s, bool filled = true);
    static void bolt(Canvas& c, double cx, double cy, double s);
    static void chest(Canvas& c, double cx, double cy, double s);
    static void bomb(Canvas& c, double cx, double cy, double s);
    static void house(Canvas& c, double cx, double cy, double s, const Rgb& col);
    // An arrow pointing left (dir 0), down (1), right (2) or up (3).
    static void arrow(Canvas& c, double cx, double cy, double s, int dir, const Rgb& col);
    static void speaker(Canvas& c, double cx, double cy, double s, bool on, const Rgb& col);
    static void lock(Canvas& c, double cx, double cy, double s);
    static void bulb(Canvas& c, double cx, double cy, double s);
    static void cart(Canvas& c, double cx, double cy, double s, const Rgb& col);
    // The symbol of block colour 0..3: circle, triangle, square, cross.
    static void colourSymbol(Canvas& c, int colour, double cx, double cy, double s, const Rgb& col);
    static void miner(Canvas& c, double cx, double cy, double s); // the player's face
};

} // namespace bake
