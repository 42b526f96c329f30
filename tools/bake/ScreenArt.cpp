// Full-screen pictures, boards and dialogs.
#include "ScreenArt.h"

#include <cmath>
#include <cstdint>
#include <iterator>

#include "BlockArt.h"
#include "ButtonArt.h"
#include "Icons.h"

namespace bake {
namespace {

using namespace palette;

// A tiny deterministic generator, so every bake draws the same stones.
struct Lcg {
    std::uint32_t s;
    double next() {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / double(1 << 24);
    }
};

constexpr int W = 320, H = 480;

void heading(Canvas& c, double cx, double cy, const std::string& text, double size = 30) {
    c.text(text, Face::Sans, size, cx, cy, kCream, 3, kWood.shade(0.45));
}

void fullBoard(Canvas& c, const std::string& title) {
    // A full-screen board: the game places its labels in the board's own coordinates, and
    // its buttons between 50 and 150 points from the bottom (by screen), so that band stays
    // clear.
    c.panel(8, 26, W - 16, H - 52, kWood, kPaper);
    c.roundRect(70, 12, W - 140, 46, 18);
    c.fillVertical(kWood.shade(1.3), kWood.shade(0.9), 12, 58, true);
    c.stroke(kWood.shade(0.45), 3);
    heading(c, W / 2.0, 35, title, 26);
}

void line(Canvas& c, double y) {
    cairo_move_to(c.cr(), 30, y);
    cairo_line_to(c.cr(), W - 30, y);
    c.stroke(kWood.shade(1.2), 1.5, 0.6);
}

void caption(Canvas& c, double cx, double cy, const std::string& text, double size = 18) {
    c.text(text, Face::Sans, size, cx, cy, kInk);
}

} // namespace

void ScreenArt::underground(Canvas& c, const Rgb& top, const Rgb& bottom, unsigned seed,
                            int height) {
    const int h = height > 0 ? height : H;
    cairo_rectangle(c.cr(), 0, 0, W, h);
    c.fillVertical(top, bottom, 0, h);
    Lcg rng{seed};
    // Strata: soft wavy bands.
    for (int band = 0; band < 7 * h / H; ++band) {
        double y = 40 + band * 68 + rng.next() * 20;
        cairo_move_to(c.cr(), 0, y);
        for (int x = 0; x <= W; x += 40)
            cairo_line_to(c.cr(), x, y + std::sin(x * 0.02 + band) * 8 + rng.next() * 4);
        cairo_line_to(c.cr(), W, y + 26);
        for (int x = W; x >= 0; x -= 40)
            cairo_line_to(c.cr(), x, y + 26 + std::sin(x * 0.03 + band) * 6);
        cairo_close_path(c.cr());
        c.fill(band % 2 ? top.shade(1.15) : bottom.shade(0.85), 0.35);
    }
    // Pebbles.
    for (int i = 0; i < 60 * h / H; ++i) {
        double x = rng.next() * W, y = rng.next() * h, r = 2 + rng.next() * 7;
        c.ellipse(x, y, r * 1.3, r);
        c.fill(bottom.shade(0.6 + rng.next() * 0.6), 0.5);
    }
    // Roots from the top.
    for (int i = 0; i < 4; ++i) {
        double x = 30 + rng.next() * 260;
        cairo_move_to(c.cr(), x, 0);
        cairo_curve_to(c.cr(), x + 20, 40, x - 30, 70, x + 10, 110 + rng.next() * 40);
        c.stroke(Rgb::hex(0x3A2618), 3, 0.5);
    }
    // Warm lamp glows.
    for (int i = 0; i < 3; ++i)
        c.glow(rng.next() * W, rng.next() * h, 90, Rgb::hex(0xFFC870), 0.12);
}

void ScreenArt::dialog(Canvas& c, int w, int h, const std::string& title, const std::string& msg) {
    c.panel(4, 4, w - 8, h - 8, kWood, kPaper);
    heading(c, w / 2.0, 34, title, 24);
    if (!msg.empty()) c.text(msg, Face::Sans, 17, w / 2.0, 72, kInk, 0, {}, w - 40);
}

void ScreenArt::logo(Canvas& c, double cx, double cy, double size) {
    double fit = size * 4.4; // keeps the word inside its frame
    c.text("VELMOTH", Face::Serif, size, cx, cy + 3, Rgb::hex(0x2A1A10), size * 0.12,
           Rgb::hex(0x2A1A10), fit);
    c.text("VELMOTH", Face::Serif, size, cx, cy, Rgb::hex(0xFFD45C), size * 0.07,
           Rgb::hex(0x7A3E10), fit);
}

void ScreenArt::addBackgrounds(Sheet& s) {
    s.add("background", W, H,
          [](Canvas& c) { underground(c, Rgb::hex(0x6E4830), Rgb::hex(0x3A2416), 11); });
    s.add("stage_back01", W, H,
          [](Canvas& c) { underground(c, Rgb::hex(0x585C66), Rgb::hex(0x262A34), 23); });
    s.add("stage_back02", W, H,
          [](Canvas& c) { underground(c, Rgb::hex(0x84532F), Rgb::hex(0x4A2414), 37); });
    s.add("stage_back03", W, H,
          [](Canvas& c) { underground(c, Rgb::hex(0x4B3B63), Rgb::hex(0x1E1630), 41); });
}

void ScreenArt::addMenus(Sheet& s) {
    s.add("title", W, H, [](Canvas& c) {
        // Sky above, ground below: the miner's way down starts here.
        cairo_rectangle(c.cr(), 0, 0, W, 150);
        c.fillVertical(Rgb::hex(0x7EC8E3), Rgb::hex(0xF4D9A0), 0, 150);
        c.save();
        c.translate(0, 130);
        cairo_rectangle(c.cr(), 0, 0, W, H);
        cairo_clip(c.cr());
        underground(c, Rgb::hex(0x9A6A42), Rgb::hex(0x3E2616), 5);
        c.restore();
        cairo_rectangle(c.cr(), 0, 122, W, 14);
        c.fill(Rgb::hex(0x6FA83A));
        for (int x = 4; x < W; x += 9) {
            cairo_move_to(c.cr(), x, 124);
            cairo_line_to(c.cr(), x + 3, 114);
        }
        c.stroke(Rgb::hex(0x5C9430), 2.5);
        // The board's first row at the foot of the screen, as the miner finds it.
        for (int i = 0; i < 8; ++i) {
            c.save();
            c.translate(i * 40, H - 40);
            c.scale(0.4, 0.4);
            BlockArt::drawBlock(c, 0, (i * 5 + 1) % 4);
            c.restore();
        }
    });
    // The title's menus start 40 points below this picture's foot, so the tagline sits
    // close under the name.
    s.add("title_string", 300, 110, [](Canvas& c) {
        logo(c, 150, 50, 62);
        c.text("dig the colours", Face::Sans, 16, 150, 94, kCream, 2.5, kWood.shade(0.4));
    });
    s.add("menu_back", W, H, [](Canvas& c) {
        underground(c, Rgb::hex(0x7A5034), Rgb::hex(0x3A2416), 77);
        // A dark band under the lives, coins and home buttons; a soft well for the stages.
        cairo_rectangle(c.cr(), 0, 0, W, 50);
        c.fill({0, 0, 0}, 0.35);
        c.roundRect(8, 58, W - 16, H - 66, 16);
        c.fill({0, 0, 0}, 0.18);
    });
}

void ScreenArt::addBoards(Sheet& s) {
    // The play result board: the game lays out its rows; scaled 1.2 tall on screen.
    // The result board carries the arcade and the story results, laid out differently, so it
    // stays plain but for corner studs.
    // Nearly screen-wide: the arcade result puts its captions 20 points from the screen's edge.
    s.add("result", 316, 340, [](Canvas& c) {
        c.panel(2, 4, 310, 332, kWood, kPaper);
        for (auto [x, y] : {std::pair{9., 11.}, {305., 11.}, {9., 329.}, {305., 329.}}) {
            c.circle(x, y, 3.5);
            c.fillVertical(kGold.shade(1.3), kGold.shade(0.7), y - 4, y + 4);
        }
    });
    s.add("bord_goal", W, H, [](Canvas& c) {
        fullBoard(c, "Stage Goals");
        line(c, 480 - 288 + 25);
        line(c, 480 - 288 - 25);
    });
    s.add("bord_clear", W, H, [](Canvas& c) {
        fullBoard(c, "Stars");
        caption(c, 0.34 * W, 480 * (1 - 0.615) - 42, "Time", 16);
        caption(c, 0.68 * W, 480 * (1 - 0.615) - 42, "Score", 16);
        const double rows[] = {0.615, 0.51, 0.405};
        for (int r = 0; r < 3; ++r) {
            double y = 480 * (1 - rows[r]);
            // Kept left of the time column, clear of its widest time.
            for (int k = 0; k < 3 - r; ++k) Icons::star(c, 30 + k * 17, y, 18);
            line(c, y + 26);
        }
    });
    s.add("bord_title", 280, 200,
          [](Canvas& c) { dialog(c, 280, 200, "Title", "Go back to the title?"); });
    s.add("nolife_dialog", W, H, [](Canvas& c) {
        // Its OK and Buy buttons sit at 80 points from the bottom (the stage screen places
        // them with the title dialog's size), so the panel reaches down past them.
        c.panel(14, 100, W - 28, 350, kWood, kPaper);
        heading(c, W / 2.0, 130, "No Lives", 26);
        Icons::miner(c, 44, 130, 40);
        Icons::miner(c, 276, 130, 40);
        caption(c, 160, 480 * (1 - 0.52) - 28, "A life comes back in", 15);
        c.text("or buy lives in the shop", Face::Sans, 13, 160, 480 * (1 - 0.4) + 42, kInk);
    });
    s.add("bord_result_inf", W, H, [](Canvas& c) {
        fullBoard(c, "Result");
        caption(c, 0.4 * W, 480 * (1 - 0.72), "Answers");
        caption(c, 0.4 * W, 480 * (1 - 0.605), "Misses");
        caption(c, 0.4 * W, 480 * (1 - 0.487), "Best");
        line(c, 480 * (1 - 0.66));
        line(c, 480 * (1 - 0.545));
        line(c, 480 * (1 - 0.43));
    });
}

void ScreenArt::addShop(Sheet& s) {
    s.add("shop", W, H, [](Canvas& c) {
        underground(c, Rgb::hex(0x7A5034), Rgb::hex(0x3A2416), 99);
        c.panel(10, 22, W - 20, H - 44, kWood, kPaper);
        heading(c, W / 2.0, 44, "Coin Shop", 28);
        // Lives and coins read-outs (labels at (102, 403) and (224, 403) in screen points).
        Icons::miner(c, 60, 480 - 403, 34);
        Icons::coin(c, 180, 480 - 403, 32);
        // The four packs; the buy buttons stand at x = 256 in the rows below.
        const char* packs[] = {"5 lives", "10 lives", "50 lives", "100 lives"};
        const char* prices[] = {"50", "90", "400", "700"};
        for (int i = 0; i < 4; ++i) {
            double y = 480 - (225.6 + (1.5 - i) * 51.2);
            c.roundRect(22, y - 22, 196, 44, 12);
            c.fill(kWood.shade(1.6), 0.5);
            Icons::miner(c, 44, y, 30);
            c.text(packs[i], Face::Sans, 16, 104, y - 8, kInk);
            Icons::coin(c, 158, y + 11, 16);
            c.text(prices[i], Face::Sans, 14, 186, y + 11, kInk);
        }
    });
    s.add("shop_dialog", 280, 200,
          [](Canvas& c) { dialog(c, 280, 200, "Buy", "Buy this pack of lives?"); });
    s.add("shop_lackofcoins", 280, 200,
          [](Canvas& c) { dialog(c, 280, 200, "Sorry", "You need more coins."); });
    s.add("shop_afterbuy", 280, 200, [](Canvas& c) {
        dialog(c, 280, 200, "Thank you!", "Your lives were added.");
        Icons::miner(c, 140, 140, 60);
    });
}

void ScreenArt::addFindScreens(Sheet& s) {
    s.add("findbackground", W, H, [](Canvas& c) {
        // A classroom wall above a wooden floor for the tiles.
        cairo_rectangle(c.cr(), 0, 0, W, H);
        c.fillVertical(Rgb::hex(0xF3E3C3), Rgb::hex(0xE2C89A), 0, H);
        for (int x = 0; x < W; x += 32) {
            cairo_rectangle(c.cr(), x, 0, 16, 160);
            c.fill({1, 1, 1}, 0.12);
        }
        cairo_rectangle(c.cr(), 0, 160, W, H - 160);
        c.fillVertical(Rgb::hex(0xB07A48), Rgb::hex(0x7A4E2A), 160, H);
        for (int y = 160; y < H; y += 40) {
            cairo_move_to(c.cr(), 0, y);
            cairo_line_to(c.cr(), W, y);
        }
        c.stroke(Rgb::hex(0x5A3820), 1.2, 0.5);
    });
    s.add("blackboard", 300, 200, [](Canvas& c) {
        c.roundRect(2, 2, 296, 196, 10);
        c.fillVertical(Rgb::hex(0xA0703E), Rgb::hex(0x6E4A26), 2, 198, true);
        c.stroke(Rgb::hex(0x4A3018), 3);
        c.roundRect(14, 14, 272, 172, 6);
        c.fillVertical(Rgb::hex(0x2F5E46), Rgb::hex(0x214233), 14, 186);
        c.roundRect(40, 170, 40, 8, 3);
        c.fill({1, 1, 1}, 0.85);
        c.glow(80, 60, 90, {1, 1, 1}, 0.06);
    });
    s.add("findbord_title", 280, 200,
          [](Canvas& c) { dialog(c, 280, 200, "Quit", "Leave this game?"); });
    // The game writes its own "Result" heading on this board.
    s.add("findbord_result", W, H, [](Canvas& c) {
        c.panel(8, 26, W - 16, H - 52, Rgb::hex(0x3F7F5F), kPaper);
        caption(c, 0.4 * W, 480 * (1 - 0.74), "Time");
        caption(c, 0.4 * W, 480 * (1 - 0.66), "Best");
        line(c, 480 * (1 - 0.70));
    });
    s.add("findhelp00", 300, 400, [](Canvas& c) {
        c.panel(4, 4, 292, 392, Rgb::hex(0x3F7F5F), kPaper);
        heading(c, 150, 38, "How to play", 26);
        // Every mode and category asks through the blackboard: a word, a kanji to read or a
        // sum to work out.
        const char* lines[] = {"Find what the blackboard",
                               "asks: its word, the reading",
                               "of its kanji, or its sum.",
                               "",
                               "Trace it in order through",
                               "touching tiles.",
                               "",
                               "The bulb shows one letter,",
                               "but costs 5 seconds.",
                               "",
                               "Tap to go on."};
        for (std::size_t i = 0; i < std::size(lines); ++i)
            c.text(lines[i], Face::Sans, 16, 150, 84 + i * 27, kInk, 0, {}, 270);
    });
    // The HUD row holds the hint button, the counter plaque, the clock and two buttons in
    // 320 points at scale 0.8: the clock and the plaque are sized to sit between them.
    s.add("watch", 92, 64, [](Canvas& c) {
        c.roundRect(3, 10, 86, 50, 22);
        c.fillVertical(Rgb::hex(0xFFFFFF), Rgb::hex(0xD8D2C4), 10, 60, true);
        c.stroke(Rgb::hex(0x5A5048), 3);
        c.roundRect(38, 2, 16, 10, 3);
        c.fill(Rgb::hex(0x5A5048));
    });
    for (auto [name, text] : {std::pair{"last", "LEFT"}, {"answers", "SOLVED"}})
        s.add(name, 72, 72, [text = std::string(text)](Canvas& c) {
            c.roundRect(3, 4, 66, 64, 14);
            c.fillVertical(Rgb::hex(0xFFF7E6), Rgb::hex(0xEAD9B8), 4, 68, true);
            c.stroke(kWood, 3);
            c.text(text, Face::Sans, 13, 36, 17, kWood.shade(0.7), 0, {}, 58);
        });
    s.add("NG", 120, 80, [](Canvas& c) {
        c.circle(60, 40, 34);
        c.stroke(Rgb::hex(0x3B7DD8), 8);
        cairo_move_to(c.cr(), 38, 18);
        cairo_line_to(c.cr(), 82, 62);
        cairo_move_to(c.cr(), 82, 18);
        cairo_line_to(c.cr(), 38, 62);
        c.stroke(Rgb::hex(0x3B7DD8), 8);
    });
    s.add("OK", 120, 80, [](Canvas& c) {
        c.circle(60, 40, 34);
        c.stroke(Rgb::hex(0xE84855), 9);
        c.circle(60, 40, 20);
        c.stroke(Rgb::hex(0xE84855), 5, 0.6);
    });
    s.add("good", 260, 110, [](Canvas& c) {
        c.star(40, 55, 36, 16);
        c.fill(kGold);
        c.star(220, 55, 36, 16);
        c.fill(kGold);
        c.text("Great!", Face::Serif, 64, 130, 55, Rgb::hex(0xFFD45C), 5, Rgb::hex(0x8A3A10));
    });
    s.add("timeUp", 260, 110, [](Canvas& c) {
        Icons::clock(c, 36, 55, 56);
        c.text("Time Up!", Face::Serif, 52, 150, 55, Rgb::hex(0xFF8A5C), 5, Rgb::hex(0x6A1A10),
               190);
    });
}

} // namespace bake
