// The shared pictograms.
#include "Icons.h"

#include <cmath>

namespace bake {

using namespace palette;

// The shine ellipse comes last, up and left of centre. At s = 70 it sits 14 points left of cx and
// 11.9 above cy.
void Icons::heart(Canvas& c, double cx, double cy, double s) {
    c.heart(cx, cy + s * 0.04, s * 0.95);
    // fillPreserve leaves the heart's path in place, so the stroke that follows can outline it
    // without building it again.
    c.fillPreserve(kHeart);
    c.stroke(kHeart.shade(0.5), s * 0.05);
    c.ellipse(cx - s * 0.2, cy - s * 0.17, s * 0.1, s * 0.07);
    c.fill({1, 1, 1}, 0.6);
}

// The layers go from back to front: shadow disc, lit face, inner ring, star, shine. Changing the
// order would bury the smaller shapes under the gradient.
void Icons::coin(Canvas& c, double cx, double cy, double s) {
    double r = s * 0.44;
    // The dark disc sits 0.03 s lower than the face and gives the coin its thickness. It reaches
    // 0.47 s below centre, while the face with half its outline reaches 0.46 s, so at s = 96 just
    // under one point of it shows at the bottom.
    c.circle(cx, cy + s * 0.03, r);
    c.fill(kGold.shade(0.55));
    c.circle(cx, cy, r);
    c.fillVertical(kGold.shade(1.35), kGold.shade(0.85), cy - r, cy + r, true);
    c.stroke(kGold.shade(0.55), s * 0.04);
    c.circle(cx, cy, r * 0.72);
    c.stroke(kGold.shade(0.7), s * 0.035);
    c.star(cx, cy, r * 0.45, r * 0.2);
    c.fill(kGold.shade(0.65));
    c.ellipse(cx - r * 0.45, cy - r * 0.45, r * 0.18, r * 0.12);
    c.fill({1, 1, 1}, 0.7);
}

void Icons::hourglass(Canvas& c, double cx, double cy, double s) {
    // With h = 0.42 s and the caps reaching 0.08 s beyond the glass, the whole figure is exactly s
    // tall.
    double w = s * 0.34, h = s * 0.42;
    Rgb wood = kWood.shade(1.1), glass = Rgb::hex(0xCFE8F0);
    // The corners run clockwise from the top left and pinch to 0.15 w on either side of the centre
    // line. Listing the neck points out of turn would make the outline cross itself.
    double pts[] = {cx - w, cy - h, cx + w, cy - h, cx + w * 0.15, cy,
                    cx + w, cy + h, cx - w, cy + h, cx - w * 0.15, cy};
    c.polygon(pts, 6);
    c.fillPreserve(glass, 0.85);
    c.stroke(Rgb::hex(0x4A6A78), s * 0.04);
    // Lower pile: a wide base near the bottom with its tip up. The other triangle has its tip
    // down, just above the neck, as sand still to run.
    double sand[] = {cx - w * 0.7, cy + h * 0.85, cx + w * 0.7, cy + h * 0.85, cx, cy + h * 0.25};
    c.polygon(sand, 3);
    c.fill(kSand.shade(0.9));
    double top[] = {cx - w * 0.55, cy - h * 0.6, cx + w * 0.55, cy - h * 0.6, cx, cy - h * 0.05};
    c.polygon(top, 3);
    c.fill(kSand.shade(0.9));
    // The caps are drawn after the glass and overlap each end of it by 0.02 s, which hides the
    // outline's corners.
    c.roundRect(cx - w * 1.2, cy - h - s * 0.08, w * 2.4, s * 0.1, s * 0.03);
    c.fill(wood);
    c.roundRect(cx - w * 1.2, cy + h - s * 0.02, w * 2.4, s * 0.1, s * 0.03);
    c.fill(wood);
}

void Icons::clock(Canvas& c, double cx, double cy, double s) {
    double r = s * 0.42;
    c.circle(cx, cy, r);
    c.fillPreserve(kCream);
    c.stroke(Rgb::hex(0x2E8B57), s * 0.08);
    // Twelve ticks 30 degrees apart, starting at three o'clock and going clockwise because y grows
    // downward: i = 3 lands at the bottom. They gather in one path, and a single stroke after the
    // loop draws them all.
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        cairo_move_to(c.cr(), cx + std::cos(a) * r * 0.75, cy + std::sin(a) * r * 0.75);
        cairo_line_to(c.cr(), cx + std::cos(a) * r * 0.85, cy + std::sin(a) * r * 0.85);
    }
    c.stroke(kInk, s * 0.03);
    // Each hand begins with its own move to the centre, so the stroke does not join the tip of one
    // to the other.
    cairo_move_to(c.cr(), cx, cy);
    cairo_line_to(c.cr(), cx, cy - r * 0.6);
    cairo_move_to(c.cr(), cx, cy);
    cairo_line_to(c.cr(), cx + r * 0.45, cy + r * 0.1);
    c.stroke(kInk, s * 0.05);
    // The heart is drawn last because it overlaps the lower right of the dial and its rim.
    c.heart(cx + r * 0.55, cy + r * 0.55, s * 0.36);
    c.fillPreserve(kHeart);
    c.stroke(kHeart.shade(0.5), s * 0.03);
}

// The sword is laid out upright around the origin and then turned an eighth of a turn
// anticlockwise, so its tip ends up at the upper left. The save and restore pair keeps the moved
// and turned axes from reaching whatever is drawn next.
void Icons::sword(Canvas& c, double cx, double cy, double s) {
    c.save();
    c.translate(cx, cy);
    c.rotate(-M_PI / 4);
    double blade[] = {-s * 0.07, s * 0.12, -s * 0.07, -s * 0.36, 0,
                      -s * 0.47, s * 0.07, -s * 0.36, s * 0.07,  s * 0.12};
    c.polygon(blade, 5);
    c.fillVertical(Rgb::hex(0xF0F4F8), Rgb::hex(0x9AA8B5), -s * 0.47, s * 0.12, true);
    c.stroke(Rgb::hex(0x4B5563), s * 0.03);
    // Guard, grip and pommel each overlap the part before by at least 0.01 s, so no background
    // shows through at the joints: the blade ends at 0.12 s and the guard starts at 0.11 s.
    c.roundRect(-s * 0.22, s * 0.11, s * 0.44, s * 0.08, s * 0.03);
    c.fill(kGold.shade(0.8));
    c.roundRect(-s * 0.05, s * 0.18, s * 0.1, s * 0.22, s * 0.03);
    c.fill(kWood);
    c.circle(0, s * 0.43, s * 0.06);
    c.fill(kGold.shade(0.8));
    c.restore();
}

// The plate is 0.8 s wide, and its outline adds 0.02 s on each side. The mark's outline uses the
// same dark purple as the plate's.
void Icons::question(Canvas& c, double cx, double cy, double s) {
    c.roundRect(cx - s * 0.4, cy - s * 0.4, s * 0.8, s * 0.8, s * 0.14);
    c.fillVertical(Rgb::hex(0xB57EDC), Rgb::hex(0x6A3D9A), cy - s * 0.4, cy + s * 0.4, true);
    c.stroke(Rgb::hex(0x3E1F5C), s * 0.04);
    c.text("?", Face::Sans, s * 0.62, cx, cy + s * 0.02, {1, 1, 1}, s * 0.03, Rgb::hex(0x3E1F5C));
}

void Icons::star(Canvas& c, double cx, double cy, double s, bool filled) {
    // This path serves both branches: whichever runs fills and then strokes it. The centre is
    // lowered by 0.04 s, so at s = 96 it lies 3.84 points below cy.
    c.star(cx, cy + s * 0.04, s * 0.48, s * 0.21);
    if (filled) {
        c.fillVertical(Rgb::hex(0xFFE680), Rgb::hex(0xF2A516), cy - s * 0.45, cy + s * 0.45, true);
        c.stroke(Rgb::hex(0xA0620A), s * 0.045);
        c.star(cx - s * 0.02, cy - s * 0.02, s * 0.22, s * 0.1);
        c.fill({1, 1, 1}, 0.35);
    } else {
        // An unearned star is a faint brown fill with a pale outline and no highlight, so the
        // background still shows through it.
        c.fillPreserve(Rgb::hex(0x5A4A3A), 0.55);
        c.stroke(Rgb::hex(0xC8B79E), s * 0.045);
    }
}

void Icons::bolt(Canvas& c, double cx, double cy, double s) {
    // The corners go from the top tip down the left edge to the bottom tip, then back up the right
    // edge. The gradient runs from tip to tip, 0.47 s either side of cy.
    double pts[] = {cx + s * 0.1,  cy - s * 0.47, cx - s * 0.27, cy + s * 0.05,
                    cx - s * 0.02, cy + s * 0.05, cx - s * 0.12, cy + s * 0.47,
                    cx + s * 0.28, cy - s * 0.08, cx + s * 0.03, cy - s * 0.08};
    c.polygon(pts, 6);
    c.fillVertical(Rgb::hex(0xFFF3A0), Rgb::hex(0xF5B700), cy - s * 0.47, cy + s * 0.47, true);
    c.stroke(Rgb::hex(0x8A5A00), s * 0.04);
}

void Icons::chest(Canvas& c, double cx, double cy, double s) {
    // x and y are the top left corner that the other parts are measured from. With s = 100 the
    // chest is 80 wide and 55 high, and y is 22.5 above cy.
    double w = s * 0.8, h = s * 0.55, x = cx - w / 2, y = cy - h / 2 + s * 0.05;
    c.roundRect(x, y + h * 0.35, w, h * 0.65, s * 0.05);
    c.fillVertical(kWood.shade(1.2), kWood.shade(0.8), y, y + h, true);
    c.stroke(kWood.shade(0.45), s * 0.035);
    // The lid covers the top 0.02 h of the body, so it must be drawn after it. It starts 0.05 h
    // above y.
    c.roundRect(x, y - h * 0.05, w, h * 0.42, s * 0.12);
    c.fillVertical(kWood.shade(1.35), kWood.shade(0.95), y, y + h * 0.4, true);
    c.stroke(kWood.shade(0.45), s * 0.035);
    // The straps begin at 0.12 w and 0.78 w and are 0.1 w wide, which leaves 0.12 w outside each.
    // Being 1.05 h tall, they cross both lid and body. Their corner radius is a fixed 2 and does
    // not grow with s.
    c.roundRect(x + w * 0.12, y - h * 0.05, w * 0.1, h * 1.05, 2);
    c.fill(kGold.shade(0.85));
    c.roundRect(x + w * 0.78, y - h * 0.05, w * 0.1, h * 1.05, 2);
    c.fill(kGold.shade(0.85));
    c.roundRect(cx - s * 0.07, y + h * 0.25, s * 0.14, s * 0.16, s * 0.03);
    c.fillPreserve(kGold);
    c.stroke(kGold.shade(0.5), s * 0.02);
    // The glow goes on last, so it washes over the lid, the straps and the lock plate instead of
    // lying behind them.
    c.glow(cx, y + h * 0.2, s * 0.3, Rgb::hex(0xFFF0A0), 0.35);
}

void Icons::bomb(Canvas& c, double cx, double cy, double s) {
    double r = s * 0.33;
    // The body sits left of and below the centre to make room for the fuse at the upper right. Its
    // gradient ends at cy + r + 0.08 s, exactly the lowest point of the shifted disc.
    c.circle(cx - s * 0.03, cy + s * 0.08, r);
    c.fillVertical(Rgb::hex(0x5B6270), Rgb::hex(0x1E2228), cy - r, cy + r + s * 0.08, true);
    c.stroke(Rgb::hex(0x111111), s * 0.03);
    c.roundRect(cx + s * 0.07, cy - s * 0.3, s * 0.16, s * 0.13, s * 0.03);
    c.fill(Rgb::hex(0x444A55));
    cairo_move_to(c.cr(), cx + s * 0.18, cy - s * 0.3);
    cairo_curve_to(c.cr(), cx + s * 0.22, cy - s * 0.42, cx + s * 0.32, cy - s * 0.38,
                   cx + s * 0.33, cy - s * 0.44);
    c.stroke(Rgb::hex(0xC8A165), s * 0.04);
    // The spark is centred 0.02 s right of the fuse's end and painted after it, covering the open
    // end of the line.
    c.star(cx + s * 0.35, cy - s * 0.44, s * 0.11, s * 0.05, 6);
    c.fill(Rgb::hex(0xFFB020));
    c.ellipse(cx - s * 0.15, cy - s * 0.05, s * 0.08, s * 0.05);
    c.fill({1, 1, 1}, 0.45);
}

// Roof and walls share one flat colour and read as a single silhouette. The walls start 0.04 s
// above the roof's base so that no seam appears, and the door, in a darker shade, ends level with
// the walls.
void Icons::house(Canvas& c, double cx, double cy, double s, const Rgb& col) {
    double roof[] = {cx - s * 0.42, cy - s * 0.02, cx, cy - s * 0.4, cx + s * 0.42, cy - s * 0.02};
    c.polygon(roof, 3);
    c.fill(col);
    c.roundRect(cx - s * 0.28, cy - s * 0.06, s * 0.56, s * 0.42, s * 0.04);
    c.fill(col);
    c.roundRect(cx - s * 0.08, cy + s * 0.12, s * 0.16, s * 0.24, s * 0.03);
    c.fill(col.shade(0.4));
}

void Icons::arrow(Canvas& c, double cx, double cy, double s, int dir, const Rgb& col) {
    c.save();
    c.translate(cx, cy);
    // The outline below points right, so dir 2 needs no turn. Positive angles turn clockwise on
    // screen, which makes a quarter turn point down. A dir other than 0, 1 or 2 points up.
    c.rotate(dir == 0 ? M_PI : dir == 1 ? M_PI / 2 : dir == 2 ? 0 : -M_PI / 2);
    double pts[] = {-s * 0.38, -s * 0.14, s * 0.02, -s * 0.14, s * 0.02, -s * 0.36, s * 0.42,
                    0,         s * 0.02,  s * 0.36, s * 0.02,  s * 0.14, -s * 0.38, s * 0.14};
    c.polygon(pts, 7);
    c.fillPreserve(col);
    c.stroke(col.shade(0.45), s * 0.04);
    c.restore();
}

void Icons::speaker(Canvas& c, double cx, double cy, double s, bool on, const Rgb& col) {
    double pts[] = {cx - s * 0.36, cy - s * 0.12, cx - s * 0.18, cy - s * 0.12,
                    cx + s * 0.04, cy - s * 0.34, cx + s * 0.04, cy + s * 0.34,
                    cx - s * 0.18, cy + s * 0.12, cx - s * 0.36, cy + s * 0.12};
    c.polygon(pts, 6);
    c.fill(col);
    if (on) {
        // Two sound waves at radii 0.15 s and 0.3 s, each spanning 56.25 degrees above and below
        // the horizontal. The new sub-path keeps cairo from drawing a line from an earlier point
        // to the start of the arc.
        for (int i = 1; i <= 2; ++i) {
            cairo_new_sub_path(c.cr());
            cairo_arc(c.cr(), cx + s * 0.04, cy, s * 0.15 * i, -M_PI / 3.2, M_PI / 3.2);
            c.stroke(col, s * 0.06);
        }
    } else {
        // The muted cross has a fixed red of its own and ignores col, so it stands out whatever
        // colour the speaker has.
        cairo_move_to(c.cr(), cx + s * 0.14, cy - s * 0.14);
        cairo_line_to(c.cr(), cx + s * 0.38, cy + s * 0.14);
        cairo_move_to(c.cr(), cx + s * 0.38, cy - s * 0.14);
        cairo_line_to(c.cr(), cx + s * 0.14, cy + s * 0.14);
        c.stroke(Rgb::hex(0xE84855), s * 0.07);
    }
}

void Icons::lock(Canvas& c, double cx, double cy, double s) {
    // The arc from pi to two pi passes over the top and ends on the right, where the line carries
    // on down. The left leg needs a separate move. Both legs end 0.04 s below the body's top edge,
    // and the body, drawn afterwards, hides their ends.
    cairo_new_sub_path(c.cr());
    cairo_arc(c.cr(), cx, cy - s * 0.08, s * 0.18, M_PI, 2 * M_PI);
    cairo_line_to(c.cr(), cx + s * 0.18, cy + s * 0.02);
    cairo_move_to(c.cr(), cx - s * 0.18, cy - s * 0.08);
    cairo_line_to(c.cr(), cx - s * 0.18, cy + s * 0.02);
    c.stroke(Rgb::hex(0x9AA3AD), s * 0.07);
    c.roundRect(cx - s * 0.28, cy - s * 0.02, s * 0.56, s * 0.4, s * 0.06);
    c.fillVertical(kGold.shade(1.2), kGold.shade(0.75), cy, cy + s * 0.4, true);
    c.stroke(kGold.shade(0.45), s * 0.03);
    c.circle(cx, cy + s * 0.14, s * 0.05);
    c.fill(kInk);
    c.roundRect(cx - s * 0.02, cy + s * 0.16, s * 0.04, s * 0.1, 1);
    c.fill(kInk);
}

void Icons::bulb(Canvas& c, double cx, double cy, double s) {
    // The glow comes first so that the bulb stays crisp on top of it. The grey base then overlaps
    // the bottom of the glass by 0.02 s.
    c.glow(cx, cy - s * 0.08, s * 0.45, Rgb::hex(0xFFF2A8), 0.6);
    c.circle(cx, cy - s * 0.1, s * 0.24);
    c.fillPreserve(Rgb::hex(0xFFE45C));
    c.stroke(Rgb::hex(0xA0700A), s * 0.035);
    c.roundRect(cx - s * 0.12, cy + s * 0.12, s * 0.24, s * 0.18, s * 0.04);
    c.fill(Rgb::hex(0x8A8F96));
}

// One colour is used throughout; the gap of 0.05 s between basket and wheels keeps the wheels
// readable as separate shapes.
void Icons::cart(Canvas& c, double cx, double cy, double s, const Rgb& col) {
    double pts[] = {cx - s * 0.38, cy - s * 0.22, cx + s * 0.38, cy - s * 0.22,
                    cx + s * 0.28, cy + s * 0.12, cx - s * 0.28, cy + s * 0.12};
    c.polygon(pts, 4);
    c.fill(col);
    c.circle(cx - s * 0.18, cy + s * 0.26, s * 0.09);
    c.fill(col);
    c.circle(cx + s * 0.18, cy + s * 0.26, s * 0.09);
    c.fill(col);
}

void Icons::colourSymbol(Canvas& c, int colour, double cx, double cy, double s, const Rgb& col) {
    // Each branch only leaves a path behind, and the single fill after the switch paints it.
    // Values other than 0, 1 and 2, including those out of range, get the cross.
    switch (colour) {
    case 0:
        c.circle(cx, cy, s * 0.3);
        break;
    case 1: {
        double pts[] = {cx,           cy - s * 0.34, cx + s * 0.34, cy + s * 0.26, cx - s * 0.34,
                        cy + s * 0.26};
        c.polygon(pts, 3);
        break;
    }
    case 2:
        c.roundRect(cx - s * 0.27, cy - s * 0.27, s * 0.54, s * 0.54, s * 0.05);
        break;
    default: {
        // a is half an arm's width and b half the cross's span: at s = 100 the arms are 22 wide
        // and 66 long. The twelve corners go once round the outline.
        double a = s * 0.11, b = s * 0.33;
        double pts[] = {cx - a, cy - b, cx + a, cy - b, cx + a, cy - a, cx + b, cy - a,
                        cx + b, cy + a, cx + a, cy + a, cx + a, cy + b, cx - a, cy + b,
                        cx - a, cy + a, cx - b, cy + a, cx - b, cy - a, cx - a, cy - a};
        c.polygon(pts, 12);
        break;
    }
    }
    c.fill(col);
}

void Icons::miner(Canvas& c, double cx, double cy, double s) {
    c.circle(cx, cy + s * 0.05, s * 0.34);
    c.fillVertical(Rgb::hex(0xF7C9A0), Rgb::hex(0xE0A277), cy - s * 0.3, cy + s * 0.4, true);
    c.stroke(Rgb::hex(0x7A4A2A), s * 0.03);
    // The helmet's half disc is wider than the face, 0.37 s against 0.34 s, so its brim juts out
    // on both sides. Closing the path adds the flat lower edge, which the stroke would otherwise
    // leave open.
    cairo_new_sub_path(c.cr());
    cairo_arc(c.cr(), cx, cy - s * 0.02, s * 0.37, M_PI, 2 * M_PI);
    cairo_close_path(c.cr());
    c.fillVertical(Rgb::hex(0xFFD34D), Rgb::hex(0xE09A00), cy - s * 0.4, cy, true);
    c.stroke(Rgb::hex(0x8A5A00), s * 0.03);
    c.circle(cx, cy - s * 0.2, s * 0.09);
    c.fill(Rgb::hex(0xFFFBE0));
    c.circle(cx - s * 0.12, cy + s * 0.1, s * 0.05);
    c.fill(kInk);
    c.circle(cx + s * 0.12, cy + s * 0.1, s * 0.05);
    c.fill(kInk);
    cairo_new_sub_path(c.cr());
    // Angles between 0 and pi lie below the centre, so this arc curves as a smile. Trimming 0.2
    // radians from each end keeps it shorter than a half circle.
    cairo_arc(c.cr(), cx, cy + s * 0.18, s * 0.1, 0.2, M_PI - 0.2);
    c.stroke(kInk, s * 0.03);
}

} // namespace bake
