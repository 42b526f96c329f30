// Every screen on the baked art, with both sheet sets, at the largest values its read-outs
// can show, drawn for real by the SDL renderer offscreen. Each label that shows lies inside
// the art drawn behind it with a margin (or inside the window where nothing is behind it),
// overlaps no other label that shows (badges through their hops), and stands out from what is
// under it. Each button that shows (and is not under a board drawn over it) lies on the
// window and on its own layer's board behind it, and overlaps no other button nor label. A label
// counts as hidden when drawing it changes no pixel and something opaque is drawn over it. With
// VELMOTH_LAYOUT_SHOTS=DIR every screen is also written there as a PNG (scripts/screenshots makes
// the contact sheet of them).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "BoardBoxes.h"
#include "HeadlessGameTest.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/InputAction.h"
#include "engine/core/SceneQuery.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "findgame/FindGameHUD.h"
#include "findgame/FindGameLayer.h"
#include "findgame/FindGameModes.h"
#include "findgame/FindGameSettings.h"
#include "hud/CoachMarks.h"
#include "hud/GameHUD.h"
#include "hud/GameStoryHUD.h"
#include "hud/StopLayer.h"
#include "hud/StoryStopLayer.h"
#include "menus/HelpLayer.h"
#include "menus/ShopLayer.h"
#include "menus/StageHUD.h"
#include "menus/StageLayer.h"
#include "menus/TitleHUD.h"
#include "menus/TitleLayer.h"
#include "play/GameLayer.h"
#include "play/GameStoryLayer.h"
#include "shell/AppDelegate.h"
#include "shell/Language.h"
#include "shell/ScreenFit.h"
#include "shell/SplashLayer.h"
#include "shell/TextTable.h"
#include "shell/Texts.h"
#include "shell/Util.h"
#include "state/GameSettings.h"

namespace {

constexpr float kMargin = 1.f; // inside the art behind a label, apart from the pictures beside it
// Luminance contrast (as WCAG defines it) that the strongest tenth of a label's pixels must
// reach against what lies under them: outlined or dark text passes, white on cream does not.
constexpr double kLeastContrast = 3.0;
constexpr int kWordFindHop = 10; // the result badge's jump height

moth::Rect worldBox(moth::Node* n) {
    const moth::Rect r = n->boundingBox();
    const moth::Vec2 a = n->parent()->convertToWorldSpace({r.minX(), r.minY()});
    const moth::Vec2 b = n->parent()->convertToWorldSpace({r.maxX(), r.maxY()});
    return moth::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                      std::fabs(b.y - a.y));
}

bool inside(const moth::Rect& in, const moth::Rect& out, float margin) {
    return in.minX() >= out.minX() + margin && in.maxX() <= out.maxX() - margin &&
           in.minY() >= out.minY() + margin && in.maxY() <= out.maxY() - margin;
}

std::string describe(const moth::Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "%.1f,%.1f %.1fx%.1f", r.minX(), r.minY(), r.size.width,
                  r.size.height);
    return text;
}

bool fullyOpaque(moth::Node* n) {
    for (; n; n = n->parent())
        if (n->opacity() != 255) return false;
    return true;
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Pixels = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The part of a sprite its picture really covers (alpha at least half), in world space: a
// board baked on a full-window canvas is the card, not the window.
class ArtBounds {
public:
    moth::Rect of(moth::Sprite* s) {
        const moth::SpriteFrame* f = s->spriteFrame();
        if (!f) return worldBox(s);
        auto it = local_.find(f);
        if (it == local_.end()) it = local_.emplace(f, opaqueRect(*f)).first;
        if (!it->second) return worldBox(s);
        const moth::Rect& r = *it->second;
        const moth::Vec2 a = s->convertToWorldSpace({r.minX(), r.minY()});
        const moth::Vec2 b = s->convertToWorldSpace({r.maxX(), r.maxY()});
        return moth::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                          std::fabs(b.y - a.y));
    }

private:
    // The opaque part of a frame in the sprite's own points; none when it cannot be read.
    std::optional<moth::Rect> opaqueRect(const moth::SpriteFrame& f) {
        if (!f.texture || f.rotated || f.size.width <= 0 || f.size.height <= 0) return {};
        SDL_Surface* sheet = load(f.texture->path);
        if (!sheet) return {};
        const int fx = static_cast<int>(f.pixelRect.minX());
        const int fy = static_cast<int>(f.pixelRect.minY());
        const int fw = static_cast<int>(f.pixelRect.size.width);
        const int fh = static_cast<int>(f.pixelRect.size.height);
        int x0 = fw, x1 = -1, y0 = fh, y1 = -1;
        for (int y = 0; y < fh && fy + y < sheet->h; ++y)
            for (int x = 0; x < fw && fx + x < sheet->w; ++x) {
                const Uint32 p =
                    static_cast<const Uint32*>(sheet->pixels)[(fy + y) * sheet->pitch / 4 + fx + x];
                if ((p >> 24) < 128) continue;
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        if (x1 < 0) return {};
        // The stored rect sits in the untrimmed picture at its centre plus the offset.
        const float left = (f.sourceSize.width - f.size.width) / 2 + f.offset.x;
        const float bottom = (f.sourceSize.height - f.size.height) / 2 + f.offset.y;
        const float ppx = f.size.width / fw, ppy = f.size.height / fh;
        return moth::Rect(left + x0 * ppx, bottom + (fh - y1 - 1) * ppy, (x1 - x0 + 1) * ppx,
                          (y1 - y0 + 1) * ppy);
    }

    SDL_Surface* load(const std::string& path) {
        auto it = sheets_.find(path);
        if (it == sheets_.end()) {
            Pixels p;
            if (SDL_Surface* raw = IMG_Load(path.c_str())) {
                p.reset(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0));
                SDL_FreeSurface(raw);
            }
            it = sheets_.emplace(path, std::move(p)).first;
        }
        return it->second.get();
    }
    std::unordered_map<std::string, Pixels> sheets_;
    std::unordered_map<const moth::SpriteFrame*, std::optional<moth::Rect>> local_;
};

double luminance(Uint32 p) {
    auto channel = [](Uint32 v) {
        const double c = static_cast<double>(v & 255) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(p >> 16) + 0.7152 * channel(p >> 8) + 0.0722 * channel(p);
}

// What drawing a label did to the pixels of its box: how many it changed, and the contrast
// between the label's pixels and the same pixels without it, at the strongest tenth.
struct LabelInk {
    int changed = 0;
    double contrast = 0;
    moth::Rect box; // the changed pixels' bounds, in design points
};

LabelInk compare(const SDL_Surface* with, const SDL_Surface* without, const moth::Rect& box,
                 float pixelsPerPoint) {
    const int x0 = std::max(0, static_cast<int>(std::floor(box.minX() * pixelsPerPoint)));
    const int x1 = std::min(with->w, static_cast<int>(std::ceil(box.maxX() * pixelsPerPoint)));
    const int y0 = std::max(0, with->h - static_cast<int>(std::ceil(box.maxY() * pixelsPerPoint)));
    const int y1 =
        std::min(with->h, with->h - static_cast<int>(std::floor(box.minY() * pixelsPerPoint)));
    std::vector<double> ratios;
    int inkX0 = x1, inkX1 = x0 - 1, inkY0 = y1, inkY1 = y0 - 1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Uint32 a = static_cast<const Uint32*>(with->pixels)[y * with->pitch / 4 + x];
            const Uint32 b =
                static_cast<const Uint32*>(without->pixels)[y * without->pitch / 4 + x];
            if ((a & 0xffffff) == (b & 0xffffff)) continue;
            inkX0 = std::min(inkX0, x), inkX1 = std::max(inkX1, x);
            inkY0 = std::min(inkY0, y), inkY1 = std::max(inkY1, y);
            const double la = luminance(a), lb = luminance(b);
            ratios.push_back((std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05));
        }
    LabelInk ink;
    ink.changed = static_cast<int>(ratios.size());
    if (!ratios.empty()) {
        const auto top = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() * 9 / 10);
        std::nth_element(ratios.begin(), top, ratios.end());
        ink.contrast = *top;
        ink.box =
            moth::Rect(inkX0 / pixelsPerPoint, (with->h - inkY1 - 1) / pixelsPerPoint,
                       (inkX1 - inkX0 + 1) / pixelsPerPoint, (inkY1 - inkY0 + 1) / pixelsPerPoint);
    }
    return ink;
}

struct Options {
    std::vector<std::string> hopping; // labels checked at the top of their hop as well
    float hop = 0;
    bool labelled = true; // the screen must show at least one label
};

// Which sheets, how many design points high the screen is (320 wide), and the language.
using Shape = std::tuple<bool, int, Lang>;

class LayoutTest : public HeadlessGameTest, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        startEngine({VELMOTH_ASSET_DIR});
        Language::set(std::get<2>(GetParam())); // before any frame is asked for
        const bool hd = std::get<0>(GetParam());
        const int height = std::get<1>(GetParam());
        const int k = hd ? 2 : 1;
        pixelsPerPoint_ = static_cast<float>(k);
        // The screens are laid out for the height the frame's shape gives.
        app->director().setDesignHeightRange(AppDelegate::kLeastDesignHeight,
                                             AppDelegate::kMostDesignHeight);
        app->director().setFrameSize({320.f * k, static_cast<float>(height * k)});
        ASSERT_EQ(app->director().winSize(), moth::Size(320, static_cast<float>(height)));
        // Both sheet sets at every height (the frame alone would take -hd above 480 pixels).
        for (int i = 0; i < Util::kSheetCount; ++i) {
            std::string error;
            ASSERT_TRUE(app->engine().frames().addSheet(Util::sheetName(i, 480.f * k), &error))
                << error;
        }
        IMG_Init(IMG_INIT_PNG);
        moth::WindowRequest req;
        req.offscreen = true;
        req.width = 320 * k;
        req.height = height * k;
        std::string error;
        ASSERT_TRUE(window_.create(req, error)) << error;
        renderer_ = std::make_unique<moth::SdlRenderer>(window_.renderer());
        renderer_->setDesignSize(app->director().winSize());
        renderer_->setPresentOnEnd(false);
        renderer_->setDecodeAhead(false);
    }

    void TearDown() override {
        // The scenes and their pictures go before the renderer that drew them.
        HeadlessGameTest::TearDown();
        renderer_.reset();
    }

    void show(std::unique_ptr<moth::Scene> scene) {
        if (app->director().runningScene())
            app->director().replaceScene(std::move(scene));
        else
            app->director().runWithScene(std::move(scene));
        app->advance(0.1);
    }

    Pixels render() {
        app->director().draw(*renderer_);
        return Pixels(renderer_->readPixels());
    }

    // The labels under `root` against the sprites drawn behind them, in the running scene
    // drawn as it is now; `shot` names the render written for the contact sheet.
    void check(moth::Node* root, const std::string& shot, const Options& opt = {}) {
        SCOPED_TRACE(shot);
        ASSERT_NE(root, nullptr);
        const Pixels with = render();
        ASSERT_NE(with, nullptr);
        saveShot(with.get(), shot);

        const moth::Size win = app->director().winSize();
        const moth::Rect window(0, 0, win.width, win.height);
        // The screen reaches every edge: no row at the top or the bottom is left to the
        // clear colour (a picture drawn for a shorter screen leaves a band there).
        for (const int row : {0, with->h - 1}) {
            int bare = 0;
            for (int x = 0; x < with->w; ++x)
                bare += (static_cast<const Uint32*>(with->pixels)[row * with->pitch / 4 + x] &
                         0xffffff) == 0;
            EXPECT_LT(bare, with->w / 2)
                << "the " << (row == 0 ? "top" : "bottom") << " row is left bare";
        }
        // In Japanese no label shows an English word: every run of letters it holds is one the
        // Japanese column writes too ("MAX", "Enter", "M").
        if (std::get<2>(GetParam()) == Lang::Japanese)
            for (moth::Node* n : moth::allNodes(root)) {
                auto* label = dynamic_cast<moth::BitmapLabel*>(n);
                if (!label || !label->isVisibleInTree()) continue;
                const std::string& text = label->getString();
                for (std::size_t i = 0; i < text.size();) {
                    std::size_t j = i;
                    while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j])))
                        ++j;
                    if (j - i >= 2) {
                        const std::string word = text.substr(i, j - i);
                        bool japanese = false;
                        for (const TextRow& row : kTextRows)
                            japanese = japanese ||
                                       std::string(row.japanese).find(word) != std::string::npos;
                        EXPECT_TRUE(japanese) << "\"" << text << "\" is not Japanese";
                    }
                    i = j == i ? i + 1 : j;
                }
            }
        // Every button that shows is wholly on screen.
        struct Button {
            moth::Rect box;
            std::string name;
            moth::Node* node;
            moth::Sprite* art;
        };
        std::vector<Button> buttons;
        for (moth::Node* n : moth::allNodes(root)) {
            auto* item = dynamic_cast<moth::MenuItemSprite*>(n);
            if (!item || !item->isVisibleInTree() || !item->normalSprite()) continue;
            const moth::Rect art = bounds_.of(item->normalSprite());
            // A page not turned to lies wholly off the window; a page-sized picture is a page.
            if (art.maxX() <= 0 || art.minX() >= win.width || art.maxY() <= 0 ||
                art.minY() >= win.height ||
                art.size.width * art.size.height >= 0.9f * win.width * win.height)
                continue;
            EXPECT_TRUE(inside(art, window, 0))
                << "button " << item->normalName() << " " << describe(art) << " leaves the window";
            buttons.push_back({art, item->normalName(), item, item->normalSprite()});
        }
        std::unordered_map<moth::Node*, std::size_t> order;
        std::vector<moth::Node*> sprites; // of the whole scene, in draw order
        for (moth::Node* n : moth::allNodes(app->director().runningScene())) {
            order.emplace(n, order.size());
            if (dynamic_cast<moth::Sprite*>(n) && n->isVisibleInTree() && n->opacity() != 0)
                sprites.push_back(n);
        }
        struct Art {
            moth::Rect box;
            std::size_t drawn;
            std::string name;
            moth::Node* node;
        };
        std::vector<Art> arts;
        std::vector<moth::BitmapLabel*> labels;
        for (moth::Node* n : moth::allNodes(root)) {
            if (n == root || !n->isVisibleInTree() || n->opacity() == 0) continue;
            if (auto* l = dynamic_cast<moth::BitmapLabel*>(n)) {
                if (!l->getString().empty()) labels.push_back(l);
            } else if (auto* sprite = dynamic_cast<moth::Sprite*>(n)) {
                const moth::Rect box = bounds_.of(sprite);
                // Full-window pictures are backgrounds, not the art made for a read-out; so is
                // one drawn for the whole 480-point window standing on a taller one's foot
                // (a board drawn that size stays centred, and its labels stay on it).
                const bool screenWide = box.size.width >= 0.99f * win.width &&
                                        box.size.height >= 0.99f * ScreenFit::kBaseHeight &&
                                        box.minY() <= 0.5f;
                if (box.size.width * box.size.height < 0.9f * win.width * win.height && !screenWide)
                    arts.push_back({box, order[n], sprite->displayName(), n});
            }
        }

        // Art under an opaque picture drawn later (a board over the screen) is not seen.
        std::erase_if(arts, [&](const Art& a) {
            return std::any_of(sprites.begin(), sprites.end(), [&](moth::Node* s) {
                return order[s] > a.drawn && fullyOpaque(s) &&
                       inside(a.box, bounds_.of(static_cast<moth::Sprite*>(s)), 0);
            });
        });

        // A button under an opaque picture drawn later (a dialog over the screen) takes no
        // touch.
        // Another button's art drawn over it is no board but an overlap, unless that button is
        // a board itself (a dialog that takes the taps around its own buttons).
        const auto area = [](const moth::Rect& r) { return r.size.width * r.size.height; };
        const auto buttonArt = [&](moth::Node* s) {
            return std::any_of(buttons.begin(), buttons.end(), [&](const Button& o) {
                return static_cast<moth::Node*>(o.art) == s || o.node == s->parent();
            });
        };
        std::erase_if(buttons, [&](const Button& b) {
            return std::any_of(sprites.begin(), sprites.end(), [&](moth::Node* s) {
                const moth::Rect cover = bounds_.of(static_cast<moth::Sprite*>(s));
                // A board over its centre takes its taps: the button is behind the board.
                return order[s] > order[b.node] && fullyOpaque(s) &&
                       cover.containsPoint({b.box.midX(), b.box.midY()}) &&
                       (!buttonArt(s) || area(cover) >= 4 * area(b.box));
            });
        });
        // No two buttons overlap (touching is fine): a tap must name one of them.
        for (std::size_t i = 0; i < buttons.size(); ++i)
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                const moth::Rect &a = buttons[i].box, &b = buttons[j].box;
                // More than a pixel of either sheet into each other: art edges round to it.
                constexpr float kSlack = 1.5f;
                if (a.minX() + kSlack < b.maxX() && b.minX() + kSlack < a.maxX() &&
                    a.minY() + kSlack < b.maxY() && b.minY() + kSlack < a.maxY())
                    ADD_FAILURE() << "button " << buttons[i].name << " " << describe(a)
                                  << " overlaps button " << buttons[j].name << " " << describe(b);
            }
        std::vector<BoardBox> shown;
        for (moth::BitmapLabel* l : labels) {
            const std::string what = "\"" + l->getString() + "\"";
            const moth::Rect box = worldBox(l);
            const std::size_t drawn = order[l];
            // Wholly off the window (a page of a page view not turned to): not on screen.
            if (box.maxX() <= 0 || box.minX() >= win.width || box.maxY() <= 0 ||
                box.minY() >= win.height)
                continue;
            l->setVisible(false);
            const Pixels without = render();
            l->setVisible(true);
            ASSERT_NE(without, nullptr);
            const LabelInk ink = compare(with.get(), without.get(), box, pixelsPerPoint_);
            const bool covered = std::any_of(sprites.begin(), sprites.end(), [&](moth::Node* s) {
                return order[s] > drawn && fullyOpaque(s) && inside(box, worldBox(s), 0);
            });
            if (ink.changed == 0 && covered) continue; // under an opaque board: not seen

            // What the eye sees of it: its drawn pixels (the label's box also holds the font's
            // line spacing), and for a hopping badge all the heights it reaches.
            moth::Rect reach = ink.changed > 0 ? ink.box : box;
            for (const std::string& h : opt.hopping)
                if (l->getString() == h)
                    reach = moth::Rect(reach.minX(), reach.minY(), reach.size.width,
                                       reach.size.height + opt.hop);
            // Half the margin around each, so two labels keep a whole margin apart.
            shown.push_back({l->getString(),
                             moth::Rect(reach.minX() - kMargin / 2, reach.minY() - kMargin / 2,
                                        reach.size.width + kMargin, reach.size.height + kMargin)});

            EXPECT_GE(ink.contrast, kLeastContrast)
                << what << " at " << describe(box) << " is hard to read on what is under it";
            // Behind it: the art drawn last before it under its centre.
            const moth::Vec2 centre(box.midX(), box.midY());
            const Art* behind = nullptr;
            for (const Art& a : arts)
                if (a.drawn < drawn && a.box.containsPoint(centre) &&
                    (!behind || a.drawn > behind->drawn))
                    behind = &a;
            if (behind) {
                EXPECT_TRUE(inside(reach, behind->box, kMargin))
                    << what << " " << describe(reach) << " leaves its art "
                    << describe(behind->box);
            } else {
                EXPECT_TRUE(inside(reach, window, kMargin)) << what << " leaves the window";
            }
            // Nor does it come within the margin of the pictures beside it (an icon, a
            // button, a badge).
            const auto area = [](const moth::Rect& r) { return r.size.width * r.size.height; };
            for (const Art& a : arts) {
                if (&a == behind || a.box.containsPoint(centre)) continue;
                if (behind && area(a.box) >= area(behind->box)) continue; // a board around it
                const moth::Rect& r = reach;
                if (r.minX() < a.box.maxX() + kMargin && a.box.minX() - kMargin < r.maxX() &&
                    r.minY() < a.box.maxY() + kMargin && a.box.minY() - kMargin < r.maxY())
                    ADD_FAILURE() << what << " " << describe(r) << " runs into \"" << a.name
                                  << "\" " << describe(a.box);
            }
        }
        if (opt.labelled) {
            EXPECT_FALSE(shown.empty()) << "no label shows";
        }
        for (const Button& b : buttons) {
            // Its board: the largest art of its own layer drawn before it that holds its centre
            // (not a full-window background); the button lies wholly on it.
            const moth::Vec2 centre(b.box.midX(), b.box.midY());
            moth::Node* menu = b.node->parent();
            moth::Node* layer = menu ? menu->parent() : nullptr;
            const Art* board = nullptr;
            for (const Art& a : arts)
                if (a.node->parent() == layer && a.drawn < order[b.node] &&
                    a.box.containsPoint(centre) &&
                    a.box.size.width * a.box.size.height > b.box.size.width * b.box.size.height &&
                    (!board || a.box.size.width * a.box.size.height >
                                   board->box.size.width * board->box.size.height))
                    board = &a;
            if (board) {
                EXPECT_TRUE(inside(b.box, board->box, 0))
                    << "button " << b.name << " " << describe(b.box) << " leaves its board \""
                    << board->name << "\" " << describe(board->box);
            }
            // No label runs into it, but for the caption written on it (its centre on the
            // button).
            for (const BoardBox& l : shown) {
                const moth::Rect& r = l.box;
                if (b.box.containsPoint({r.midX(), r.midY()})) continue;
                // The label's box holds half the margin; art edges round to a pixel.
                constexpr float kSlack = 1.5f + kMargin / 2;
                if (r.minX() + kSlack < b.box.maxX() && b.box.minX() + kSlack < r.maxX() &&
                    r.minY() + kSlack < b.box.maxY() && b.box.minY() + kSlack < r.maxY())
                    ADD_FAILURE() << "label \"" << l.what << "\" " << describe(r)
                                  << " overlaps button " << b.name << " " << describe(b.box);
            }
        }
        for (const std::string& o : overlaps(shown)) {
            std::string detail;
            for (const BoardBox& l : shown) detail += l.what + "@" + describe(l.box) + " ";
            ADD_FAILURE() << "overlap: " << o << " | " << detail;
        }
    }

    void saveShot(SDL_Surface* pixels, const std::string& shot) {
        const char* dir = std::getenv("VELMOTH_LAYOUT_SHOTS");
        if (!dir || !*dir) return;
        std::filesystem::create_directories(dir);
        const int height = std::get<1>(GetParam());
        const std::string path = std::string(dir) + "/" + shot +
                                 (height == 480 ? "" : "-" + std::to_string(height)) +
                                 (std::get<2>(GetParam()) == Lang::Japanese ? "-ja" : "") +
                                 (std::get<0>(GetParam()) ? "-2x" : "-1x") + ".png";
        EXPECT_EQ(IMG_SavePNG(pixels, path.c_str()), 0) << path << ": " << IMG_GetError();
    }

    moth::Rect artBox(moth::Sprite* sprite) { return bounds_.of(sprite); }
    GameSettings* gs() { return GameSettings::sharedSettings(); }
    FindGameSettings* fs() { return FindGameSettings::sharedSettings(); }

private:
    moth::SdlWindow window_;
    std::unique_ptr<moth::SdlRenderer> renderer_;
    ArtBounds bounds_;
    float pixelsPerPoint_ = 1.f;
};

// Every read-out of the play HUD at the widest value it can show.
void fillToLargest(PlayHUD* h) {
    h->setLifeString(100);
    h->setATKProgressTimer(90);
    h->setCoinString(999);
    h->scoreLabel()->setString("9999999");
    h->depthLabel()->setString("99990"); // metres
    h->updateRunPanel(99 * 60 + 59);
}

// Whether a label under `layer` that shows reads `text`.
static bool showsLabel(moth::Node* layer, const std::string& text) {
    for (moth::Node* n : moth::allNodes(layer))
        if (auto* l = dynamic_cast<moth::BitmapLabel*>(n); l && l->isVisibleInTree())
            if (l->getString() == text) return true;
    return false;
}

TEST_P(LayoutTest, ArcadeHUDAtItsLargestValues) {
    const char* shots[] = {"arcade-time-attack", "arcade-500m", "arcade-1000m", "arcade-endless"};
    for (int mode = 0; mode < 4; ++mode) {
        show(GameLayer::scene(mode));
        app->advance(6.0); // the entry and the "Start!" banner are over
        PlayHUD* h = GameLayer::sharedHUD();
        fillToLargest(h);
        check(h, shots[mode]);
    }
}

// A failed stage's result says which goal it missed, between the coins and the stars.
TEST_P(LayoutTest, StoryResultOfAFailedStageWithItsMissedGoal) {
    show(GameStoryLayer::scene(7)); // score, time and coin goals
    app->advance(6.0);
    gs()->setDistance(9999);
    gs()->setScore(1); // under its goal
    gs()->setTime(99 * 60 + 59.0);
    gs()->setCoin(999);
    GameStoryLayer::sharedStopLayer()->showGameOver();
    app->advance(2.0);
    EXPECT_TRUE(showsLabel(GameStoryLayer::sharedStopLayer(), Texts::get(Txt::MissedScore)));
    check(GameStoryLayer::sharedStopLayer(), "story-failed");
}

// The coach marks of a first run over the buttons, with their longest texts (naming keys).
TEST_P(LayoutTest, CoachMarksWithTheirLongestTexts) {
    show(GameLayer::scene(1));
    app->advance(6.0);                  // the entry and the "Start!" banner are over
    app->director().setKeysInUse(true); // on keys: the marks name them
    PlayHUD* h = GameLayer::sharedHUD();
    for (int mark : {CoachMarks::kDigMark, CoachMarks::kSteelMark, CoachMarks::kChainMark}) {
        h->coachMarks()->show(mark);
        app->advance(0.5);
        check(h, "coach-" + std::to_string(mark));
    }
}

// The banners over play, each while it stands still at its full size.
TEST_P(LayoutTest, BannersOverPlay) {
    show(GameLayer::scene(2));
    app->advance(6.0); // the entry and its own "Start!" are over
    PlayHUD* h = GameLayer::sharedHUD();
    h->startStartString();
    app->advance(0.3);
    check(h, "banner-start");
    app->advance(2.0);
    gs()->setDistance(1000);
    h->addClearString();
    app->advance(0.3);
    check(h, "banner-clear");
    app->advance(2.0);
    h->addGameOverString();
    app->advance(2.5);
    check(h, "banner-game-over");
}

TEST_P(LayoutTest, StoryHUDAtItsLargestValues) {
    show(GameStoryLayer::scene(99));
    app->advance(6.0); // the entry and the "Start!" banner are over
    PlayHUD* h = GameStoryLayer::sharedHUD();
    fillToLargest(h);
    check(h, "story-play");
}

TEST_P(LayoutTest, ArcadePauseAndResultWithRecordsBeaten) {
    store().setDouble("BestTime", 95.2);
    show(GameLayer::scene(0));
    app->advance(6.0); // the entry and the "Start!" banner are over
    GameLayer::sharedHUD()->stopTapped(nullptr);
    check(GameLayer::sharedStopLayer(), "arcade-pause");
    app->director().resume();
    gs()->setDistance(1000);
    gs()->setScore(9999999);
    gs()->setTime(99 * 60 + 59.0);
    gs()->setCoin(999);
    store().setDouble("BestTime", 99 * 60 + 59.5);
    GameLayer::sharedStopLayer()->showGameOver();
    app->advance(1.0);
    check(GameLayer::sharedStopLayer(), "arcade-result", {{"New", "Bonus!"}, StopLayer::kBadgeHop});
}

TEST_P(LayoutTest, StoryPauseAndResultAtTheirLargestValues) {
    show(GameStoryLayer::scene(1));
    app->advance(6.0);
    GameStoryLayer::sharedHUD()->stopTapped(nullptr);
    check(GameStoryLayer::sharedStopLayer(), "story-pause");
    app->director().resume();
    gs()->setDistance(9999);
    gs()->setScore(9999999);
    gs()->setTime(99 * 60 + 59.0);
    gs()->setCoin(999);
    GameStoryLayer::sharedStopLayer()->showGameOver();
    app->advance(2.0);
    EXPECT_TRUE(showsLabel(GameStoryLayer::sharedStopLayer(), "9999999"))
        << "the result is on screen";
    check(GameStoryLayer::sharedStopLayer(), "story-result");
}

TEST_P(LayoutTest, MenusAtTheirLargestValues) {
    store().setInt("LifeKey", 99);
    store().setDouble("TotalCoinKey", 999);
    gs()->setPuzzleLevel(StageLayer::kStageCount); // every stage open, numbers on them
    show(StageLayer::createScene());
    check(app->director().runningScene(), "stage-select");
    const std::vector<moth::MenuItem*> open = app->findMenuItems("stage_button00_OFF");
    ASSERT_FALSE(open.empty());
    {
        // The grid keeps the middle of the well between the top bar and the page dots at every
        // height, as it has at 480, rather than leaving a tall screen's bottom bare.
        float top = 0, bottom = 1e9f;
        for (moth::MenuItem* item : open) {
            const moth::Rect r = worldBox(item);
            top = std::max(top, r.origin.y + r.size.height);
            bottom = std::min(bottom, r.origin.y);
        }
        const std::vector<moth::MenuItem*> home = app->findMenuItems("btnHome_OFF");
        ASSERT_FALSE(home.empty());
        const float barBottom = worldBox(home.front()).origin.y, dots = 62;
        const float above = barBottom - top, below = bottom - dots;
        EXPECT_NEAR(above, below, 40.f) << "gap above the grid " << above << ", below " << below;
    }
    tapItem(open.front()); // stage 1
    app->advance(0.6);
    check(app->director().runningScene(), "story-goal");

    show(ShopLayer::scene());
    app->advance(0.5);
    check(app->director().runningScene(), "shop");

    store().setDouble("BestTime", 99 * 60 + 59);
    store().setDouble("BestFiveScore", 9999999);
    store().setDouble("BestThousandScore", 9999999);
    store().setInt("BestDistance", 9999);
    show(TitleLayer::scene());
    app->advance(3.0); // the name has grown in
    check(app->director().runningScene(), "title", {{}, 0, false});
    ASSERT_TRUE(app->tapFrame("btnArcade_OFF"));
    app->advance(0.5);
    check(TitleLayer::sharedHUD(), "mode-select");

    for (const auto& rows : {FindGameModes::modes(), FindGameModes::categories()})
        for (const FindGameChoice& row : rows) fs()->setRecord(row, row.timed ? 99 * 60 + 59 : 999);
    show(TitleLayer::scene());
    ASSERT_TRUE(app->tapFrame("btnMinigame_OFF"));
    app->advance(0.5);
    check(app->director().runningScene(), "word-select");
    ASSERT_TRUE(app->tapFrame("findbtnCategory_OFF"));
    app->advance(0.5);
    check(app->director().runningScene(), "word-categories");
}

// The dialogs over the menus and the word-find game, and the stage select without lives.
TEST_P(LayoutTest, DialogsAtTheirLargestValues) {
    store().setInt("LifeKey", 99);
    store().setDouble("TotalCoinKey", 999);
    show(StageLayer::createScene());
    ASSERT_TRUE(app->tapFrame("stage_button00_OFF"));
    app->advance(0.6);
    ASSERT_TRUE(app->tapFrame("btnYes_OFF"));
    app->advance(0.6);
    check(app->director().runningScene(), "story-stars");
    show(StageLayer::createScene());
    StageLayer::sharedHUD()->stopTapped(nullptr);
    app->advance(0.3);
    check(app->director().runningScene(), "stage-home");

    store().setInt("LifeKey", 0);
    gs()->setDeadTime(); // the refill clock runs from now
    show(StageLayer::createScene());
    check(StageLayer::sharedHUD(), "stage-no-lives");
    ASSERT_TRUE(app->tapFrame("stage_button00_OFF"));
    app->advance(0.3);
    check(app->director().runningScene(), "stage-no-life-dialog");

    show(ShopLayer::scene());
    app->advance(0.5);
    const std::vector<moth::MenuItem*> buy = app->findMenuItems("btnBuy_OFF");
    ASSERT_FALSE(buy.empty());
    tapItem(buy.back());
    app->advance(0.3);
    check(app->director().runningScene(), "shop-confirm", {{}, 0, false});
    store().setDouble("TotalCoinKey", 0);
    show(ShopLayer::scene());
    app->advance(0.5);
    tapItem(app->findMenuItems("btnBuy_OFF").back());
    app->advance(0.3);
    check(app->director().runningScene(), "shop-lack-of-coins", {{}, 0, false});

    show(FindGameLayer::scene());
    app->advance(5.0);
    FindGameHUD* h = FindGameLayer::sharedHUD();
    ASSERT_NE(h, nullptr);
    h->helpTapped(nullptr);
    check(app->director().runningScene(), "word-help", {{}, 0, false});
    h->helpDialogTapped(nullptr);
    h->stopTapped(nullptr);
    check(app->director().runningScene(), "word-quit", {{}, 0, false});
}

TEST_P(LayoutTest, SplashAndHelpPages) {
    show(SplashLayer::createScene());
    app->advance(1.0);
    check(app->director().runningScene(), "splash", {{}, 0, false});

    show(HelpLayer::scene());
    app->advance(0.5);
    for (int page = 1; page <= HelpLayer::kPageCount; ++page) {
        check(app->director().runningScene(), "help-" + std::to_string(page), {{}, 0, false});
        app->tap({160, 240}); // a tap on the page turns it
        app->advance(0.2);
    }
}

// The word-find HUD over each grid size and a math sum, at its largest time.
TEST_P(LayoutTest, WordFindStopwatchAtItsLargestTime) {
    struct Game {
        const char* shot;
        const FindGameChoice& row;
    };
    const Game games[] = {{"word-find", FindGameModes::modes()[0]},
                          {"word-find-5x5", FindGameModes::modes()[1]},
                          {"word-find-6x6", FindGameModes::modes()[2]},
                          {"word-math", FindGameModes::categories()[0]}};
    for (const Game& g : games) {
        FindGameSettings::end();
        fs()->setMode(g.row.mode);
        fs()->setCategoryMode(g.row.categoryMode);
        fs()->setCategoryNumber(g.row.categoryNumber);
        fs()->setMaxQuestions(g.row.maxQuestions);
        show(FindGameLayer::scene());
        app->advance(6.0);
        FindGameHUD* h = FindGameLayer::sharedHUD();
        ASSERT_NE(h, nullptr);
        h->setTimerString(99 * 60 + 59);
        if (!g.row.timed) h->setQuesString(99); // answers in two minutes: two digits at most
        h->showHintLabel();                     // "+5s" under the stopwatch as it starts to fade
        check(app->director().runningScene(), g.shot); // the question on the board too
    }
}

// Every mode's and category's result board, its values at their widest: times of 99:58 and
// 99:59 (a record beaten), three-digit counts, and the "New" badge through its hop.
TEST_P(LayoutTest, WordFindResultsAtTheirLargestValues) {
    std::vector<FindGameChoice> rows(FindGameModes::modes().begin(), FindGameModes::modes().end());
    rows.insert(rows.end(), FindGameModes::categories().begin(), FindGameModes::categories().end());
    for (const FindGameChoice& row : rows) {
        FindGameSettings::end();
        fs()->setMode(row.mode);
        fs()->setCategoryMode(row.categoryMode);
        fs()->setCategoryNumber(row.categoryNumber);
        fs()->setMaxQuestions(row.maxQuestions);
        fs()->setRecord(row, row.timed ? 99 * 60 + 59 : 998);
        show(FindGameLayer::scene());
        app->advance(6.0);
        FindGameHUD* h = FindGameLayer::sharedHUD();
        ASSERT_NE(h, nullptr);
        if (row.timed) {
            fs()->setTimer(99 * 60 + 58);
            h->showResult();
        } else {
            fs()->setNumAnswers(999);
            fs()->setMissCount(999);
            h->showResultForInfinite();
        }
        app->advance(6.0); // every coin stamped
        check(h, std::string("word-result-") + row.button, {{"New"}, kWordFindHop});
        // On the board, the coins stay clear of the buttons, the labels and each other.
        std::vector<BoardBox> onBoard;
        bool after = false;
        int coins = 0;
        for (moth::Node* n : moth::allNodes(h)) {
            after |= n == h->getResultBoard();
            auto* sprite = dynamic_cast<moth::Sprite*>(n);
            if (!after || n == h->getResultBoard() || !n->isVisibleInTree()) continue;
            if (sprite && sprite->displayName() == "coin") {
                onBoard.push_back({"coin " + std::to_string(coins++), artBox(sprite)});
            } else if (auto* item = dynamic_cast<moth::MenuItemSprite*>(n)) {
                onBoard.push_back({"button " + item->normalName(), artBox(item->normalSprite())});
            } else if (auto* l = dynamic_cast<moth::BitmapLabel*>(n)) {
                onBoard.push_back({l->getString(), worldBox(l)});
            }
        }
        EXPECT_EQ(coins, row.coins);
        for (const std::string& o : overlaps(onBoard)) ADD_FAILURE() << row.button << ": " << o;
    }
}

// The legibility measure itself, on a 20 x 10 patch of ground with a 10 x 4 mark drawn
// in it (a fill, and an outline around it where one is given).
TEST(LabelInkMeasure, TellsReadableMarksFromFaintOnes) {
    struct Case {
        const char* what;
        Uint32 ground, fill, outline; // 0: no outline
        bool readable;
    };
    const Case cases[] = {
        {"white on cream", 0xfff3e4c8, 0xffffffff, 0, false},
        {"white on cream, outlined in brown", 0xfff3e4c8, 0xffffffff, 0xff3b2416, true},
        {"dark brown on cream", 0xfff3e4c8, 0xff3b2416, 0, true},
        {"dark brown on soil", 0xff4a3020, 0xff3b2416, 0, false},
        {"white on soil", 0xff4a3020, 0xffffffff, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pixels without(SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_ARGB8888));
        Pixels with(SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_ARGB8888));
        ASSERT_TRUE(without && with);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool mark = x >= 5 && x < 15 && y >= 3 && y < 7;
                const bool rim = c.outline && mark && (x == 5 || x == 14 || y == 3 || y == 6);
                static_cast<Uint32*>(without->pixels)[y * without->pitch / 4 + x] = c.ground;
                static_cast<Uint32*>(with->pixels)[y * with->pitch / 4 + x] = rim    ? c.outline
                                                                              : mark ? c.fill
                                                                                     : c.ground;
            }
        const LabelInk ink = compare(with.get(), without.get(), moth::Rect(0, 0, 20, 10), 1.f);
        EXPECT_EQ(ink.changed, 40);
        EXPECT_EQ(ink.contrast >= kLeastContrast, c.readable) << ink.contrast;
    }
}

// 2:3, the 16:9 phone, the 19.5:9 phone and the tallest the view goes (4:9); in English and
// in Japanese.
INSTANTIATE_TEST_SUITE_P(BothSheetSetsEveryHeightBothLanguages, LayoutTest,
                         ::testing::Combine(::testing::Values(false, true),
                                            ::testing::Values(480, 568, 693, 720),
                                            ::testing::Values(Lang::English, Lang::Japanese)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "hd" : "normal") +
                                    std::to_string(std::get<1>(info.param)) +
                                    (std::get<2>(info.param) == Lang::Japanese ? "ja" : "en");
                         });

} // namespace
