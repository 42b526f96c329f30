// The miner's frames.
#include "PlayerArt.h"

#include <cmath>
#include <cstdio>

#include "Icons.h"

namespace bake {
namespace {

using namespace palette;

// Draws a miner from a small set of pose numbers and registers his animation frames and cut-in
// pictures on a sheet. One routine paints every pose from back to front, so the order of its steps
// decides what covers what. The frame table below it only varies the pose: walking, digging,
// falling, dying and spinning share the same body.
const Rgb kSkin = Rgb::hex(0xF7C9A0);
const Rgb kOveralls = Rgb::hex(0x3B6EA8);
const Rgb kShirt = Rgb::hex(0xD9553B);
const Rgb kHelmet = Rgb::hex(0xFFC933);

void pickaxe(Canvas& c, double x, double y, double angle) {
    c.save();
    c.translate(x, y);
    c.rotate(angle);
    // Small enough that every swing keeps the whole head inside the miner's cell.
    c.scale(0.62, 0.62);
    c.roundRect(-3, -34, 6, 40, 3);
    c.fillPreserve(Rgb::hex(0x9C6B3C));
    c.stroke(Rgb::hex(0x5A3A1E), 1.5);
    cairo_move_to(c.cr(), -22, -28);
    cairo_curve_to(c.cr(), -10, -40, 10, -40, 22, -28);
    c.stroke(Rgb::hex(0x5B6270), 7);
    cairo_move_to(c.cr(), -22, -28);
    cairo_curve_to(c.cr(), -10, -40, 10, -40, 22, -28);
    c.stroke(Rgb::hex(0xC9CED6), 3);
    c.restore();
}

} // namespace

void PlayerArt::drawMiner(Canvas& c, const Pose& p) {
    c.save();
    // The glow fades out before the cell's edge.
    if (p.glow > 0) c.glow(50, 50, 47, Rgb::hex(0xFFE066), 0.7 * p.glow);
    // The miner fills most of its cell, feet just above the cell's floor: nothing may reach
    // the cell's edge, where it would be cut off.
    c.translate(50, 51 + p.bob + p.squash * 11);
    // A spinning miner is drawn a little smaller so no turn leaves the cell.
    double k = p.glow > 0 ? 0.95 : 1.08;
    c.scale(k, k);
    c.rotate(p.spin);
    c.scale(1 + p.squash * 0.25, 1 - p.squash * 0.5);
    double f = p.facing;
    // Shadow.
    c.ellipse(0, 37, 22, 3.5);
    c.fill({0, 0, 0}, 0.25);
    // Legs.
    for (int side = -1; side <= 1; side += 2) {
        double swing = p.step * side * 7;
        c.roundRect(side * 9 - 6 + swing, 18, 12, 18, 5);
        c.fill(kOveralls.shade(0.8));
        c.roundRect(side * 9 - 8 + swing, 32, 16, 7, 3);
        c.fill(Rgb::hex(0x4A2E1C));
    }
    // Pick behind the body when facing away from it.
    double pickX = f == 0 ? 20 : 15 * f, pickAngle = (f < 0 ? -1 : 1) * (0.5 + p.pick);
    if (!p.armsUp && f != 0) pickaxe(c, pickX, 8, pickAngle);
    // Held high, it crosses behind the head: its head shows over the helmet.
    if (p.armsUp) pickaxe(c, 0, -20, 0.1);
    // Body.
    c.roundRect(-17, -6, 34, 30, 12);
    c.fillVertical(kShirt.shade(1.15), kShirt.shade(0.85), -6, 24, true);
    c.stroke(kShirt.shade(0.45), 1.5);
    c.roundRect(-13, 2, 26, 22, 6);
    c.fill(kOveralls);
    c.circle(-7, 6, 2);
    c.fill(kGold);
    c.circle(7, 6, 2);
    c.fill(kGold);
    // Arms.
    for (int side = -1; side <= 1; side += 2) {
        c.save();
        c.translate(side * 17, -2);
        c.rotate(p.armsUp ? side * -2.4 : side * 0.3);
        c.roundRect(-4, 0, 8, 16, 4);
        c.fill(kShirt);
        c.circle(0, 17, 4.5);
        c.fill(kSkin);
        c.restore();
    }
    // Head.
    c.circle(f * 2, -20, 17);
    c.fillVertical(kSkin.shade(1.1), kSkin.shade(0.9), -37, -3, true);
    c.stroke(Rgb::hex(0x7A4A2A), 1.5);
    if (p.squash > 0.5) {
        for (int side = -1; side <= 1; side += 2) {
            double ex = f * 5 + side * 6;
            cairo_move_to(c.cr(), ex - 3, -21);
            cairo_line_to(c.cr(), ex + 3, -15);
            cairo_move_to(c.cr(), ex + 3, -21);
            cairo_line_to(c.cr(), ex - 3, -15);
        }
        c.stroke(kInk, 2);
    } else {
        for (int side = -1; side <= 1; side += 2) {
            if (f != 0 && side == -f) continue;
            double ex = f * 6 + side * 6;
            c.ellipse(ex, -18, 2.6, 3.4);
            c.fill(kInk);
        }
        cairo_new_sub_path(c.cr());
        cairo_arc(c.cr(), f * 6, -11, 4, 0.3, M_PI - 0.3);
        c.stroke(kInk, 1.5);
        c.circle(f * 6 + 9 * (f == 0 ? 1 : f), -13, 2.5);
        c.fill(Rgb::hex(0xF08080), 0.6);
    }
    // Helmet with lamp.
    cairo_new_sub_path(c.cr());
    cairo_arc(c.cr(), f * 2, -24, 19, M_PI, 2 * M_PI);
    cairo_close_path(c.cr());
    c.fillVertical(kHelmet.shade(1.2), kHelmet.shade(0.8), -43, -24, true);
    c.stroke(kHelmet.shade(0.45), 1.5);
    c.roundRect(f * 2 - 22, -26, 44, 5, 2);
    c.fill(kHelmet.shade(0.7));
    c.circle(f * 10 + 2, -33, 5);
    c.fill(Rgb::hex(0xFFFBE0));
    c.glow(f * 10 + 2, -33, 12, Rgb::hex(0xFFF6B0), 0.6);
    // Pick in front when facing the viewer.
    if (!p.armsUp && f == 0) pickaxe(c, 15, 10, 0.6 + p.pick);
    c.restore();
}

void PlayerArt::addTo(Sheet& s) {
    auto add = [&s](const char* stem, int i, Pose p) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%02d", stem, i);
        s.add(name, 100, 100, [p](Canvas& c) { drawMiner(c, p); });
    };
    add("wstop", 0, {.pick = 0.6});
    for (int i = 0; i < 2; ++i) add("wdrop", i, {.armsUp = true, .bob = i * -1.0});
    const double swing[] = {0, 1, 0, -1};
    const double dig[] = {-0.6, 0.2, 1.1, 0.4};
    // Down: the pick goes up over the shoulder, then strikes the ground at the feet.
    const double downSwing[] = {-0.2, 0.9, 2.4, 1.6};
    for (int i = 0; i < 4; ++i) {
        add("wleft", i, {.facing = -1, .step = swing[i], .pick = dig[i]});
        add("wright", i, {.facing = 1, .step = swing[i], .pick = dig[i]});
        add("wdown", i, {.facing = 0, .pick = downSwing[i], .bob = i % 2 ? 2.0 : 0.0});
        add("wdead", i, {.squash = (i + 1) / 4.0, .spin = i * 0.1});
    }
    for (int i = 0; i < 7; ++i)
        add("wattack", i,
            {.facing = i % 2 ? 1 : -1,
             .pick = 1.0,
             .spin = i * 2 * M_PI / 7,
             .glow = 0.4 + 0.6 * std::sin(i * M_PI / 6)});
    s.add("critica04", 320, 200, [](Canvas& c) {
        // The attack cut-in: a burst behind the miner in mid-swing.
        c.glow(160, 100, 160, Rgb::hex(0xFFE066), 0.9);
        c.star(160, 100, 150, 60, 12);
        c.fill(Rgb::hex(0xFFB020), 0.6);
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(c.cr(), 30 + i * 40, 180);
            cairo_line_to(c.cr(), 200 + i * 40, 20);
        }
        c.stroke({1, 1, 1}, 6, 0.8);
        c.save();
        c.translate(80, 0);
        c.scale(1.6, 1.6);
        drawMiner(c, {.facing = 1, .pick = 1.2, .glow = 0.8});
        c.restore();
    });
    s.add("critica_string", 240, 80, [](Canvas& c) {
        c.text("CRITICAL!", Face::Serif, 46, 120, 40, Rgb::hex(0xFFF06A), 5, Rgb::hex(0xB0200C),
               230);
    });
}

} // namespace bake
