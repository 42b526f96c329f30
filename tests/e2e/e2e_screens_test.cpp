// Every screen of the real binary, headless, against reference pictures kept in
// tests/e2e/screens: the drawing may take short cuts (scaled copies, opaque copies, turned
// particles from a cache) but must show the same picture to within a small tolerance.
// VELMOTH_WRITE_SCREENS=1 writes the references instead, for a deliberate change of picture.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <string>

#include "E2eSupport.h"

namespace {

using namespace e2e;

struct Screen {
    const char* name;
    int scale;
    const char* script;       // the screenshot is taken at the line "@"
    const char* locale = "C"; // a Japanese one plays the Japanese game
};

// From a fresh save, seeded, on a fixed clock: each reaches its screen the way a player does.
const Screen kScreens[] = {
    {"splash", 1, "1 @\n"},
    {"splash-fade", 1, "4.2 @\n"},
    {"title", 1, "6 @\n"},
    {"title-hd", 2, "6 @\n"},
    {"arcade-select", 1, "5 tap-frame btnArcade_OFF\n6 @\n"},
    {"arcade-play", 1,
     "5 tap-frame btnArcade_OFF\n5.5 tap-frame btnTimeAttack_OFF\n11 key down\n11.5 key down\n"
     "12 key down\n12.5 key down\n13 key left\n13.5 key down\n14 key down\n14.5 @\n"},
    {"arcade-play-hd", 2,
     "5 tap-frame btnArcade_OFF\n5.5 tap-frame btnTimeAttack_OFF\n11 key down\n11.5 key down\n"
     "12 key down\n12.5 key down\n13 key left\n13.5 key down\n14 key down\n14.5 @\n"},
    {"arcade-pause", 1,
     "5 tap-frame btnArcade_OFF\n5.5 tap-frame btnInfinite_OFF\n10 key down\n11 key pause\n"
     "12 @\n"},
    {"arcade-result", 1,
     "5 tap-frame btnArcade_OFF\n5.5 tap-frame btnInfinite_OFF\n9.5 key down\n10 key down\n"
     "126 @\n"},
    {"stage-select", 1, "5 tap-frame btnPuzzle_OFF\n8 @\n"},
    {"story-goal", 1, "5 tap-frame btnPuzzle_OFF\n7.6 tap-frame stage_button00_OFF\n8.4 @\n"},
    {"story-play", 1,
     "5 tap-frame btnPuzzle_OFF\n7.6 tap-frame stage_button00_OFF\n8.6 tap-frame btnYes_OFF\n"
     "9.6 tap-frame btnYes_OFF\n14 key down\n14.5 key down\n15.5 @\n"},
    {"shop", 1, "5 tap-frame btnPuzzle_OFF\n7.6 tap-frame btnShop_OFF\n9 @\n"},
    {"help", 1, "5 tap-frame btnHelp_OFF\n7 @\n"},
    {"word-select", 1, "5 tap-frame btnMinigame_OFF\n6 @\n"},
    {"word-categories", 1, "5 tap-frame btnMinigame_OFF\n5.3 tap-frame findbtnCategory_OFF\n6 @\n"},
    {"word-find", 1, "5 tap-frame btnMinigame_OFF\n5.3 tap-frame findbtnFour_OFF\n14.3 @\n"},
    {"word-math", 1,
     "5 tap-frame btnMinigame_OFF\n5.3 tap-frame findbtnCategory_OFF\n"
     "5.6 tap-frame findbtnMath_OFF\n15 @\n"},
    // The Japanese game: its captions, boards and kana tiles.
    {"title-ja", 1, "6 @\n", "ja_JP.UTF-8"},
    {"word-categories-ja", 1,
     "5 tap-frame btnMinigame_OFF\n5.3 tap-frame findbtnCategory_OFF\n6 @\n", "ja_JP.UTF-8"},
    {"word-find-ja", 1, "5 tap-frame btnMinigame_OFF\n5.3 tap-frame findbtnFour_OFF\n14.3 @\n",
     "ja_JP.UTF-8"},
};

void PrintTo(const Screen& s, std::ostream* os) {
    *os << s.name;
}

std::string referencePath(const Screen& s) {
    return std::string(VELMOTH_SOURCE_DIR) + "/tests/e2e/screens/" + s.name + ".png";
}

SDL_Surface* loadArgb(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return argb;
}

// How far two pictures of the same size lie apart: the share of pixels whose largest channel
// difference is over `near`, and the mean channel difference over all pixels.
struct Difference {
    double farShare = 0, mean = 0;
    int worst = 0;
};

Difference compare(SDL_Surface* a, SDL_Surface* b, int near) {
    Difference d;
    long far = 0;
    double sum = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = reinterpret_cast<const Uint8*>(a->pixels) + y * a->pitch;
        const auto* rb = reinterpret_cast<const Uint8*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < a->w; ++x) {
            int most = 0;
            for (int c = 0; c < 3; ++c) { // alpha is opaque in both
                const int diff = std::abs(int(ra[4 * x + c]) - int(rb[4 * x + c]));
                most = std::max(most, diff);
                sum += diff;
            }
            d.worst = std::max(d.worst, most);
            if (most > near) ++far;
        }
    }
    const double pixels = double(a->w) * a->h;
    d.farShare = double(far) / pixels;
    d.mean = sum / (3 * pixels);
    return d;
}

class ScreensE2E : public Session, public ::testing::WithParamInterface<Screen> {};

TEST_P(ScreensE2E, ShowsTheReferencePicture) {
    ASSERT_TRUE(haveAssets()) << "no baked assets in " << VELMOTH_ASSET_DIR;
    const Screen& s = GetParam();
    locale = s.locale;
    std::string script = s.script;
    const std::string shot = path("shot.png");
    script.replace(script.find('@'), 1, "screenshot " + shot);
    ASSERT_EQ(run(script + "200 quit\n", 1700000000, 7, "--scale " + std::to_string(s.scale)), 0)
        << out();

    if (std::getenv("VELMOTH_WRITE_SCREENS")) {
        fs::copy_file(shot, referencePath(s), fs::copy_options::overwrite_existing);
        GTEST_SKIP() << "wrote " << referencePath(s);
    }
    SDL_Surface* want = loadArgb(referencePath(s));
    SDL_Surface* got = loadArgb(shot);
    ASSERT_TRUE(want) << "no reference " << referencePath(s);
    ASSERT_TRUE(got) << out();
    ASSERT_EQ(got->w, want->w);
    ASSERT_EQ(got->h, want->h);
    // Resampling and quantised turns move edges by a pixel and shades by a few steps: allowed.
    // A missing, doubled, shifted or wrongly blended picture moves far more than this.
    const Difference d = compare(want, got, 24);
    EXPECT_LE(d.farShare, 0.01) << s.name << ": mean " << d.mean << ", worst " << d.worst;
    EXPECT_LE(d.mean, 1.5) << s.name << ": share over tolerance " << d.farShare;
    SDL_FreeSurface(want);
    SDL_FreeSurface(got);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreensE2E, ::testing::ValuesIn(kScreens),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

} // namespace
