// Button frames.
#include "ButtonArt.h"

#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Icons.h"
#include "game/state/ArcadeModes.h"

namespace bake {
namespace {

using namespace palette;

// Registers named, sized drawing functions for buttons on the sheet, two frames per button with
// names ending in _OFF and _ON. Captions, icons and stage stars are laid over one shared base from
// body(), which takes the pressed flag; what is drawn on top adds the same kPressDrop so that it
// moves with the face. The drawing functions capture what they need by value, so they do not lean
// on the local tables and loop variables of the registering code.
const Rgb kGreen = Rgb::hex(0x4E9F3D);
const Rgb kOrange = Rgb::hex(0xE07B24);
const Rgb kBlue = Rgb::hex(0x3B7DD8);
const Rgb kRed = Rgb::hex(0xC8443A);
const Rgb kBrown = Rgb::hex(0x9C6B3C);
const Rgb kPurple = Rgb::hex(0x7E57C2);
const Rgb kChalk = Rgb::hex(0x3F7F5F);

// The pressed frame sits 4 points lower on a thinner shadow and is darker, so a press reads
// at a glance.
constexpr double kPressDrop = 4;

// The face is h - 10 high and starts at y = 2; the shadow has the same size but starts at 8, so 6
// points of it show below a raised face and 2 below a pressed one. For h = 56 the face covers 2 to
// 48 raised and 6 to 52 pressed, and the shadow ends at 54.
void body(Canvas& c, double w, double h, double r, const Rgb& base, bool pressed) {
    double drop = pressed ? kPressDrop : 0;
    // Only the face darkens; shadow and outline are shaded from base and stay equal in both
    // frames.
    Rgb col = pressed ? base.shade(0.72) : base;
    c.roundRect(2, 2 + 6, w - 4, h - 10, r);
    c.fill(base.shade(0.35));
    c.roundRect(2, 2 + drop, w - 4, h - 10, r);
    // The gradient's ends move with the drop, and the path is kept because the outline strokes it
    // next.
    c.fillVertical(col.shade(1.25), col.shade(0.88), 2 + drop, h - 8 + drop, true);
    c.stroke(base.shade(0.4), 2.5);
    if (!pressed) {
        c.roundRect(8, 5, w - 16, (h - 10) * 0.4, r * 0.7);
        c.color({1, 1, 1}, 0.25);
        cairo_fill(c.cr());
    }
}

// The icon gets a centre and a size. For s = 60 that is x 30, y 26 raised or 30 pressed, and size
// 37.2; y follows the face rather than the whole frame, whose lowest part belongs to the shadow.
void iconButton(Canvas& c, int s, const Rgb& base, bool pressed,
                const std::function<void(Canvas&, double, double, double)>& icon) {
    body(c, s, s, s * 0.3, base, pressed);
    double drop = pressed ? kPressDrop : 0;
    icon(c, s / 2.0, (s - 8) / 2.0 + drop, s * 0.62);
}

// name is the frame name without its _OFF or _ON ending. The pointers own nothing, so the text
// must outlive the drawing functions that hold a copy, as string literals do.
struct Caption {
    const char* name;
    const char* text;
    Rgb colour;
};

} // namespace

void ButtonArt::captionButton(Canvas& c, int w, int h, const std::string& text, const Rgb& base,
                              bool pressed, const std::vector<std::string>& group) {
    body(c, w, h, h * 0.35, base, pressed);
    double drop = pressed ? kPressDrop : 0;
    constexpr double kOutline = 2.2;
    const double room = w - 22;
    double size = h * 0.46;
    for (const std::string& other : group) {
        // A little under the width the text's own fit allows, so no caption of the group
        // shrinks further by itself.
        const double wide = c.textWidth(other, Face::Sans, size) + 2 * kOutline;
        if (wide > 0.97 * room) size *= 0.97 * room / wide;
    }
    c.text(text, Face::Sans, size, w / 2.0, (h - 8) / 2.0 + drop, {1, 1, 1}, kOutline,
           base.shade(0.3), room);
}

void ButtonArt::addButtons(Sheet& sheet) {
    // Caption buttons of the menus and boards.
    const Caption wide[] = {
        {"btnBack", "Back", kGreen},         {"btnRetry", "Retry", kOrange},
        {"btnTitle", "Title", kBlue},        {"btnStage", "Stages", kBrown},
        {"btnNext", "Next", kGreen},         {"btnPuzzle", "Story", kOrange},
        {"btnArcade", "Arcade", kRed},       {"btnMinigame", "Word Find", kChalk},
        {"btnMyApps", "More Apps", kPurple}, {"btnOptions", "Options", kGreen},
        {"btnQuit", "Quit", kBrown},
    };
    // The arcade modes' buttons, named and captioned by the mode table, one colour each.
    const Rgb modeColours[] = {kRed, kOrange, kBrown, kPurple};
    static_assert(std::size(modeColours) == std::size(kArcadeModes), "a colour per arcade mode");
    const Caption afterModes[] = {
        {"btnReturn", "Return", kBlue},
        {"findbtnTitle", "Title", kBlue},
        {"findbtnRetry", "Retry", kOrange},
        // The categories of the word-find mode select.
        {"findbtnMath", "Math", kBlue},
        {"findbtnSocial", "Social", kOrange},
        {"findbtnKanjiOne", "Kanji I", kRed},
        {"findbtnKanjiTwo", "Kanji II", kRed},
        {"findbtnScience", "Science", kGreen},
        {"findbtnFree", "Free", kPurple},
    };
    // Every wide caption button takes one text size: menus and rows mix them freely (the
    // title's four, the mode select's modes beside Return, Retry beside Title and Next).
    std::vector<std::string> wideGroup;
    for (const Caption& b : wide) wideGroup.push_back(b.text);
    for (const ArcadeMode& m : kArcadeModes) wideGroup.push_back(m.caption);
    for (const Caption& b : afterModes) wideGroup.push_back(b.text);
    auto addWide = [&sheet, &wideGroup](const Caption& b) {
        for (int pressed = 0; pressed < 2; ++pressed)
            sheet.add(std::string(b.name) + (pressed ? "_ON" : "_OFF"), 140, 56,
                      [b, pressed, wideGroup](Canvas& c) {
                          captionButton(c, 140, 56, b.text, b.colour, pressed, wideGroup);
                      });
    };
    for (const Caption& b : wide) addWide(b);
    for (const ArcadeMode& m : kArcadeModes) addWide({m.button, m.caption, modeColours[m.mode]});
    for (const Caption& b : afterModes) {
        const std::string name = b.name;
        if (name != "findbtnKanjiOne" && name != "findbtnKanjiTwo") {
            addWide(b);
            continue;
        }
        // The kanji categories ask in Japanese whatever language the game speaks: in English
        // their buttons say so on a second line.
        for (int pressed = 0; pressed < 2; ++pressed)
            sheet.add(
                name + (pressed ? "_ON" : "_OFF"), 140, 56, [b, pressed, wideGroup](Canvas& c) {
                    if (c.language() == Lang::Japanese)
                        return captionButton(c, 140, 56, b.text, b.colour, pressed, wideGroup);
                    body(c, 140, 56, 56 * 0.35, b.colour, pressed);
                    const double drop = pressed ? kPressDrop : 0;
                    c.text(b.text, Face::Sans, 21, 70, 17 + drop, {1, 1, 1}, 2.0,
                           b.colour.shade(0.3), 118);
                    c.text("in Japanese", Face::Sans, 13, 70, 36 + drop, kCream, 1.2,
                           b.colour.shade(0.3), 118);
                });
    }
    // The title's language switch names the language it switches to, in that language.
    for (int pressed = 0; pressed < 2; ++pressed)
        sheet.add(std::string("btnLanguage") + (pressed ? "_ON" : "_OFF"), 110, 50,
                  [pressed](Canvas& c) {
                      // The canvas takes it to "English" in the Japanese game.
                      captionButton(c, 110, 50, "日本語", kBlue, pressed);
                  });
    // The word-find mode select: the grid or the time in large type, what it asks beneath.
    const struct {
        const char* name;
        const char* text;
        const char* sub;
    } modes[] = {
        {"findbtnFour", "4 x 4", "10 words"},
        {"findbtnFive", "5 x 5", "10 words"},
        {"findbtnSix", "6 x 6", "10 words"},
        {"findbtnMinutes", "2 Minutes", "most words"},
        {"findbtnCategory", "Categories", "5 subjects"},
    };
    // One menu, one size: the size at which the widest large text fits.
    std::vector<std::string> modeTexts;
    for (const auto& b : modes) modeTexts.push_back(b.text);
    for (const auto& b : modes)
        for (int pressed = 0; pressed < 2; ++pressed)
            sheet.add(std::string(b.name) + (pressed ? "_ON" : "_OFF"), 140, 56,
                      [b, pressed, modeTexts](Canvas& c) {
                          body(c, 140, 56, 56 * 0.35, kChalk, pressed);
                          const double drop = pressed ? kPressDrop : 0;
                          double size = 22;
                          for (const std::string& t : modeTexts) {
                              const double wide = c.textWidth(t, Face::Sans, size) + 4;
                              if (wide > 0.97 * 118) size *= 0.97 * 118 / wide;
                          }
                          c.text(b.text, Face::Sans, size, 70, 17 + drop, {1, 1, 1}, 2.0,
                                 kChalk.shade(0.3), 118);
                          c.text(b.sub, Face::Sans, 13, 70, 36 + drop, kCream, 1.2,
                                 kChalk.shade(0.3), 118);
                      });
    const Caption small[] = {
        {"btnYes", "Yes", kGreen},  {"btnNo", "No", kRed},         {"btnOK", "OK", kBlue},
        {"btnBuy", "Buy", kOrange}, {"findbtnYes", "Yes", kGreen}, {"findbtnNo", "No", kRed},
    };
    std::vector<std::string> smallGroup;
    for (const Caption& b : small) smallGroup.push_back(b.text);
    for (const Caption& b : small)
        for (int pressed = 0; pressed < 2; ++pressed)
            sheet.add(std::string(b.name) + (pressed ? "_ON" : "_OFF"), 110, 50,
                      [b, pressed, smallGroup](Canvas& c) {
                          captionButton(c, 110, 50, b.text, b.colour, pressed, smallGroup);
                      });
    // Retry and Title as the arcade pause dialog shows them, stretched to 1.5 times their
    // height: drawn squeezed by as much, so on screen the caption keeps its proportions.
    const Caption tall[] = {{"btnRetryTall", "Retry", kOrange}, {"btnTitleTall", "Title", kBlue}};
    for (const Caption& b : tall)
        for (int pressed = 0; pressed < 2; ++pressed)
            sheet.add(std::string(b.name) + (pressed ? "_ON" : "_OFF"), 140, 56,
                      [b, pressed](Canvas& c) {
                          c.scale(1, 1 / 1.5);
                          captionButton(c, 140, 84, b.text, b.colour, pressed, {"Retry", "Title"});
                      });
    // The link button shows its "_ON" frame at rest, so both frames read as a banner.
    for (int pressed = 0; pressed < 2; ++pressed)
        sheet.add(
            std::string("btnLink") + (pressed ? "_ON" : "_OFF"), 220, 54,
            [pressed](Canvas& c) { captionButton(c, 220, 54, "More Games", kPurple, !pressed); });

    // Direction pad.
    for (int dir = 0; dir < 3; ++dir) {
        const char* names[] = {"btnLeft", "btnDown", "btnRight"};
        for (int pressed = 0; pressed < 2; ++pressed)
            sheet.add(std::string(names[dir]) + (pressed ? "_ON" : "_OFF"), 110, 110,
                      [dir, pressed](Canvas& c) {
                          iconButton(c, 110, kBrown, pressed,
                                     [dir](Canvas& c, double x, double y, double s) {
                                         Icons::arrow(c, x, y, s * 0.95, dir, kCream);
                                     });
                      });
    }

    // Round icon buttons.
    using IconFn = std::function<void(Canvas&, double, double, double)>;
    struct IconButton {
        const char* name;
        Rgb colour;
        IconFn icon;
    };
    const IconButton icons[] = {
        {"btnHome", kGreen,
         [](Canvas& c, double x, double y, double s) { Icons::house(c, x, y, s, kCream); }},
        {"btnPause", kGreen,
         [](Canvas& c, double x, double y, double s) {
             for (double dx : {-0.17, 0.17})
                 c.roundRect(x + dx * s - s * 0.1, y - s * 0.3, s * 0.2, s * 0.6, s * 0.05);
             c.fill(kCream);
         }},
        {"findbtnHome", kChalk,
         [](Canvas& c, double x, double y, double s) { Icons::house(c, x, y, s, kCream); }},
        {"btnShop", kOrange,
         [](Canvas& c, double x, double y, double s) { Icons::cart(c, x, y, s, kCream); }},
        {"btnHelp", kBlue,
         [](Canvas& c, double x, double y, double s) {
             c.text("?", Face::Sans, s * 0.9, x, y, kCream, 1.5, kBlue.shade(0.3));
         }},
        {"findbtnHint", Rgb::hex(0xD4A017),
         [](Canvas& c, double x, double y, double s) { Icons::bulb(c, x, y, s); }},
        {"btnFacebook", Rgb::hex(0x3B5998),
         [](Canvas& c, double x, double y, double s) {
             c.text("f", Face::Sans, s * 0.95, x, y, {1, 1, 1});
         }},
        {"btnTwitter", Rgb::hex(0x1DA1F2),
         [](Canvas& c, double x, double y, double s) {
             c.text("t", Face::Sans, s * 0.95, x, y, {1, 1, 1});
         }},
        {"btnLine", Rgb::hex(0x06C755),
         [](Canvas& c, double x, double y, double s) {
             c.text("LINE", Face::Sans, s * 0.42, x, y, {1, 1, 1}, 0, {}, s * 1.05);
         }},
    };
    for (const IconButton& b : icons)
        for (int pressed = 0; pressed < 2; ++pressed)
            sheet.add(std::string(b.name) + (pressed ? "_ON" : "_OFF"), 60, 60,
                      [b, pressed](Canvas& c) { iconButton(c, 60, b.colour, pressed, b.icon); });
    // The sound toggle: "_OFF" shows the muted state, "_ON" the playing one.
    for (int on = 0; on < 2; ++on)
        sheet.add(std::string("btnSound") + (on ? "_ON" : "_OFF"), 60, 60, [on](Canvas& c) {
            iconButton(c, 60, on ? kGreen : Rgb::hex(0x7A7A7A), false,
                       [on](Canvas& c, double x, double y, double s) {
                           Icons::speaker(c, x, y, s, on, kCream);
                       });
        });
}

void ButtonArt::addStageButtons(Sheet& sheet) {
    // The stage select's page dot: the game lights the shown page's and dims the others.
    sheet.add("stage_page_dot", 14, 14, [](Canvas& c) {
        c.circle(7, 7, 5.5);
        c.fillPreserve(kCream);
        c.stroke(kWood.shade(0.5), 1.5);
    });
    for (int stars = 0; stars <= 4; ++stars) {
        bool locked = stars == 4;
        for (int pressed = 0; pressed < 2; ++pressed) {
            char name[40];
            if (locked)
                std::snprintf(name, sizeof name, "stage_button_LOCK_%s", pressed ? "ON" : "OFF");
            else
                std::snprintf(name, sizeof name, "stage_button%02d_%s", stars,
                              pressed ? "ON" : "OFF");
            sheet.add(name, 100, 100, [stars, locked, pressed](Canvas& c) {
                Rgb base = locked       ? Rgb::hex(0x6E6258)
                           : stars == 3 ? kGold.shade(0.9)
                                        : kWood.shade(1.2);
                body(c, 100, 100, 22, base, pressed);
                double drop = pressed ? kPressDrop : 0;
                if (locked) {
                    Icons::lock(c, 50, 44 + drop, 60);
                    return;
                }
                // The stage number is laid over the upper half by the game; stars go below.
                c.roundRect(18, 4 + drop, 64, 30, 10);
                c.fill(kCream, 0.92);
                for (int i = 0; i < 3; ++i) Icons::star(c, 24 + i * 26, 60 + drop, 26, i < stars);
            });
        }
    }
}

} // namespace bake
