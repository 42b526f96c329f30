// Play HUD pictures.
#include "HudArt.h"

#include "BlockArt.h"
#include "Icons.h"

namespace bake {
namespace {

using namespace palette;

// Gauges are 90 x 150 points (36 x 60 on screen at scale 0.4). The outer frame is the empty
// tube; the inner is the fill, inset so the tube's rim stays visible around it.
void gaugeOuter(Canvas& c, const Rgb& col) {
    c.roundRect(4, 4, 82, 142, 30);
    c.fillVertical(Rgb::hex(0x2B1D14), Rgb::hex(0x1A110B), 4, 146, true);
    c.stroke(col.shade(0.5), 6);
    c.roundRect(10, 10, 70, 130, 25);
    c.stroke({1, 1, 1}, 1.5, 0.2);
    // Ticks every quarter, so the level reads at a glance; the number sits in the middle.
    for (int i = 1; i < 4; ++i) {
        double y = 12 + 126 * i / 4.0;
        cairo_move_to(c.cr(), 4, y);
        cairo_line_to(c.cr(), 12, y);
        cairo_move_to(c.cr(), 78, y);
        cairo_line_to(c.cr(), 86, y);
    }
    c.stroke(col.shade(1.4), 2, 0.8);
}

void gaugeInner(Canvas& c, const Rgb& col) {
    c.roundRect(12, 12, 66, 126, 22);
    c.fillVertical(col.shade(1.3), col.shade(0.8), 12, 138);
    c.roundRect(18, 16, 16, 118, 8);
    c.fill({1, 1, 1}, 0.3);
}

} // namespace

void HudArt::popup(Canvas& c, int w, int h, const std::string& text, const Rgb& col, int item) {
    c.roundRect(3, 3, w - 6, h - 6, h / 2.0 - 3);
    c.fillVertical(col.shade(1.2), col.shade(0.8), 3, h - 3, true);
    c.stroke(col.shade(0.4), 3);
    if (item > 0) BlockArt::drawItem(c, item, h / 2.0 + 2, h / 2.0, h * 0.7);
    double left = item > 0 ? h * 0.95 : 12;
    c.text(text, Face::Sans, h * 0.42, (left + w - 12) / 2.0, h / 2.0, {1, 1, 1}, 2.5,
           col.shade(0.3), w - left - 14);
}

void HudArt::addTo(Sheet& s) {
    s.add("life_outer", 90, 150, [](Canvas& c) { gaugeOuter(c, kHeart); });
    s.add("life_inner", 90, 150, [](Canvas& c) { gaugeInner(c, kHeart); });
    s.add("slide_outer", 90, 150, [](Canvas& c) { gaugeOuter(c, Rgb::hex(0x3B7DD8)); });
    s.add("slide_inner", 90, 150, [](Canvas& c) { gaugeInner(c, Rgb::hex(0x4FA3F7)); });
    // The dark pill behind the run's clock and the depth to go: light text reads on it over
    // any ground colour.
    s.add("run_pill", 200, 56, [](Canvas& c) {
        c.roundRect(3, 3, 194, 50, 24);
        c.fillVertical(Rgb::hex(0x2B1D14), Rgb::hex(0x1A110B), 3, 53, true);
        c.stroke(kGold.shade(0.7), 3);
    });
    // The plate under the pause dialog's heading; it hides the read-outs behind it.
    s.add("pause_plate", 200, 56, [](Canvas& c) { c.panel(4, 4, 192, 48, kWood, kPaper); });
    s.add("coin", 100, 100, [](Canvas& c) { Icons::coin(c, 50, 50, 96); });
    // The lives count is written over this icon's middle: a dark badge carries it, and the
    // miner looks out from behind the badge's upper left, clear of the digits.
    s.add("player_life", 100, 100, [](Canvas& c) {
        Icons::miner(c, 27, 27, 52);
        c.circle(54, 56, 36);
        c.fillVertical(Rgb::hex(0x4A3020), Rgb::hex(0x2B1D14), 20, 92, true);
        c.stroke(kGold, 4);
    });
    s.add("view_star01", 100, 100, [](Canvas& c) { Icons::star(c, 50, 50, 96, true); });
    s.add("view_star02", 100, 100, [](Canvas& c) { Icons::star(c, 50, 50, 96, false); });
    // Both the life item and the attack item show this one: it says only what is true of
    // both (ten more in the gauge the item flies into), in neither item's colour.
    s.add("life_plus", 200, 70, [](Canvas& c) { popup(c, 200, 70, "+10", kGold.shade(0.75), 0); });
    s.add("life_max", 200, 70, [](Canvas& c) { popup(c, 200, 70, "Life MAX", kHeart, 8); });
    s.add("life_minus", 200, 70,
          [](Canvas& c) { popup(c, 200, 70, "Life -20", Rgb::hex(0x6B5B53), 0); });
    s.add("time_life", 200, 70,
          [](Canvas& c) { popup(c, 200, 70, "Slow drain", Rgb::hex(0x2E8B57), 11); });
    s.add("time_drop", 200, 70,
          [](Canvas& c) { popup(c, 200, 70, "Slow fall", Rgb::hex(0x3B7DD8), 10); });
    s.add("coin_plus", 200, 70,
          [](Canvas& c) { popup(c, 200, 70, "Coin +1", kGold.shade(0.8), 9); });
    s.add("treasure", 200, 70,
          [](Canvas& c) { popup(c, 200, 70, "+1000", Rgb::hex(0x9C6B3C), 16); });
}

} // namespace bake
