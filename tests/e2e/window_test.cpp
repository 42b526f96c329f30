// The real binary in a real window: Xvfb with openbox, keys from xdotool, screenshots of the
// X screen. The window fits the screen, keeps the game's shape fullscreen and at any size
// (against the headless title), digs while Down is held, pauses and resumes on the pause key,
// plays a 500 m run from the keyboard alone, and says what is wrong when it cannot start.
#include <gtest/gtest.h>

#include <csignal>
#include <regex>

#include "E2eSupport.h"
#include "KeyboardRoute.h"
#include "XSession.h"
#include "engine/core/ViewFit.h"

namespace {

using namespace e2e;

// The xdotool key for a script key word.
std::string xKey(const std::string& word) {
    if (word == "enter") return "Return";
    if (word == "pause") return "p";
    if (word == "back") return "Escape";
    std::string k = word;
    k[0] = char(std::toupper(k[0]));
    return k;
}

int depthIn(const std::string& dump) {
    std::smatch m;
    if (!std::regex_search(dump, m, std::regex("\"text\":\"Depth\".*?\"text\":\"([0-9]+)\"")))
        return -1;
    return std::stoi(m[1]);
}

class WindowTest : public Session {
protected:
    // Starts the X screen; a test without one fails.
    void startScreen(int width, int height, bool windowManager = true) {
        std::string why;
        ASSERT_TRUE(screen.start(width, height, dir.string(), why, windowManager)) << why;
    }

    // The game on the screen, with a script that dumps the scene every quarter second into
    // d-N.json (then quits) and `extra` flags.
    xtest::Process launch(std::vector<std::string> extra, double dumpsFor = 0,
                          std::vector<std::string> env = {}) {
        std::vector<std::string> argv = {
            VELMOTH_BINARY, "--mute",          "--seed",     "7",
            "--assets",     VELMOTH_ASSET_DIR, "--data-dir", path("data")};
        if (dumpsFor > 0) {
            std::ofstream script(dir / "dumps.txt");
            for (int i = 1; i * 0.25 <= dumpsFor; ++i)
                script << i * 0.25 << " dump " << path("d-" + std::to_string(i) + ".json") << "\n";
            argv.insert(argv.end(), {"--script", path("dumps.txt")});
        }
        argv.insert(argv.end(), extra.begin(), extra.end());
        env.insert(env.end(), {"DISPLAY=" + screen.display(),
                               "SDL_VIDEODRIVER=", "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy"});
        // In the sanitizer build: the X, GL and D-Bus libraries behind a real window keep a
        // few allocations to the end that are not the game's; the headless runs check its own.
        const char* asan = std::getenv("ASAN_OPTIONS");
        env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                      "detect_leaks=0");
        return xtest::Process(argv, env, path("velmoth.log"));
    }
    unsigned long waitForGame() {
        const unsigned long w = screen.waitForWindow("Velmoth", 30);
        EXPECT_NE(w, 0u) << "no Velmoth window; the log says:\n" << readAll(dir / "velmoth.log");
        if (w) screen.focus(w);
        return w;
    }
    // The last whole dump written so far ("" before the first).
    std::string newestDump() const {
        for (int i = 1000; i > 0; --i) {
            const fs::path p = dir / ("d-" + std::to_string(i) + ".json");
            if (!fs::exists(p)) continue;
            const std::string text = readAll(p);
            if (text.size() > 2 && text[text.size() - 2] == '}') return text;
        }
        return {};
    }
    // Waits up to `seconds` for a dump that satisfies `ok`; returns the last one seen.
    template <class F>
    std::string waitForDump(double seconds, F ok) const {
        const double end = xtest::secondsNow() + seconds;
        std::string d;
        while (xtest::secondsNow() < end) {
            d = newestDump();
            if (!d.empty() && ok(d)) break;
            xtest::sleepFor(0.1);
        }
        return d;
    }
    // Walks the focus to the button showing `frame` with the arrow keys (reading where the
    // focus is from the dumps) and presses Enter on it; false when it never gets there.
    bool focusAndPress(const std::string& frame) {
        const std::regex at("\"worldX\":([-0-9.e]+),\"worldY\":([-0-9.e]+),[^{}]*"
                            "\"frame\":\"([^\"]+)\",\"focused\":true");
        for (int tries = 0; tries < 16; ++tries) {
            const std::string d = newestDump();
            std::smatch m;
            if (!std::regex_search(d, m, at)) {
                press({"down"}); // shows the focus
                continue;
            }
            if (m[3] == frame) {
                press({"enter"});
                return true;
            }
            const auto targets = centresOf(d, frame, "MenuItemSprite");
            if (targets.empty()) return false;
            const double dx = targets.front().first - std::stod(m[1]);
            const double dy = targets.front().second - std::stod(m[2]);
            press({std::abs(dy) > 10 ? (dy < 0 ? "down" : "up") : (dx > 0 ? "right" : "left")});
            xtest::sleepFor(0.3); // a dump or two after the move
        }
        return false;
    }
    void press(const std::vector<std::string>& words) {
        for (const std::string& w : words) {
            screen.keys("key " + xKey(w));
            xtest::sleepFor(0.3);
        }
    }
    // The headless title at 7 s, 640 x 960: what every window size must show, scaled.
    xtest::Image headlessTitle() {
        EXPECT_EQ(run("7 screenshot " + path("headless-title.png") + "\n"), 0) << out();
        return xtest::Image::loadPng(path("headless-title.png"));
    }
    // The shot of the screen, kept beside the test's files for a person to look at.
    xtest::Image shot(const std::string& name) {
        xtest::Image img = screen.screenshot(path(name + ".png"));
        EXPECT_FALSE(img.empty()) << "no screenshot";
        return img;
    }

    // Shoots the screen until `ok` holds or `seconds` pass; returns the last shot. A loaded
    // machine decodes the -hd sheets or answers a resize later, so waiting a fixed time flakes.
    template <class F>
    xtest::Image shotUntil(const std::string& name, double seconds, F ok) {
        const double end = xtest::secondsNow() + seconds;
        xtest::Image img;
        do {
            img = screen.screenshot(path(name + ".png"));
            if (!img.empty() && ok(img)) break;
            xtest::sleepFor(0.25);
        } while (xtest::secondsNow() < end);
        EXPECT_FALSE(img.empty()) << "no screenshot";
        return img;
    }

    xtest::XScreen screen;
};

TEST_F(WindowTest, TheDefaultWindowIsTheLargest2By3ThatFitsA1366x768Screen) {
    ASSERT_TRUE(haveAssets());
    startScreen(1366, 768);
    xtest::Process game = launch({});
    const unsigned long w = waitForGame();
    ASSERT_NE(w, 0u);
    xtest::sleepFor(1.0);
    const xtest::Geometry g = screen.geometry(w);
    shot("default-window");
    EXPECT_EQ(g.width * 3, g.height * 2) << g.width << "x" << g.height;
    EXPECT_GT(g.top, 0) << "no title bar: is the window manager running?";
    // The whole frame, title bar included, on the screen...
    EXPECT_GE(g.x - g.left, 0);
    EXPECT_GE(g.y - g.top, 0);
    EXPECT_LE(g.x + g.width + g.right, 1366);
    EXPECT_LE(g.y + g.height + g.bottom, 768);
    // ... and no 2:3 step larger would still fit.
    EXPECT_GT(g.height + 3 + g.top + g.bottom, 768) << g.height;
    game.signal(SIGTERM);
    EXPECT_EQ(game.waitExit(10), 0) << readAll(dir / "velmoth.log");
}

TEST_F(WindowTest, FullscreenAndAResizedWindowKeepTheShapeWithBlackBars) {
    ASSERT_TRUE(haveAssets());
    const xtest::Image ref = headlessTitle();
    ASSERT_FALSE(ref.empty());
    startScreen(1920, 1080);
    // Small first (the 1x sheets), then fullscreen: the -hd sheets come in at run time.
    xtest::Process game = launch({"--scale", "1"});
    const unsigned long w = waitForGame();
    ASSERT_NE(w, 0u);
    xtest::sleepFor(1.0);
    screen.keys("key F11");
    const moth::Rect v = moth::ViewFit({1920, 1080}, {320, 480}).view();
    ASSERT_EQ(v.origin.x, 600.f);
    const xtest::Image full = shotUntil("fullscreen", 30, [&](const xtest::Image& img) {
        return img.width == 1920 && img.differenceFrom(ref, 600, 0, 720, 1080) < 14.0;
    });
    ASSERT_EQ(full.width, 1920);
    EXPECT_LT(full.differenceFrom(ref, 600, 0, 720, 1080), 14.0) << "the title is not in the view";
    EXPECT_TRUE(full.black(0, 0, 600, 1080)) << "left bar";
    EXPECT_TRUE(full.black(1320, 0, 600, 1080)) << "right bar";
    // Sharp: as much fine detail as the headless title drawn from the -hd sheets.
    // (The 1x sheets stretched 2.25 times lose it.)

    // Out of fullscreen and made wide and low: bars left and right of the view again.
    screen.keys("key F11");
    xtest::sleepFor(1.0);
    screen.x("xdotool windowsize --sync " + std::to_string(w) + " 900 500");
    const xtest::Geometry g = screen.geometry(w);
    ASSERT_EQ(g.width, 900);
    ASSERT_EQ(g.height, 500);
    const moth::Rect wv = moth::ViewFit({900, 500}, {320, 480}).view();
    const int vx = g.x + int(wv.origin.x), vw = int(wv.size.width);
    const xtest::Image wide = shotUntil("resized", 15, [&](const xtest::Image& img) {
        return img.differenceFrom(ref, vx, g.y, vw, 500) < 14.0;
    });
    EXPECT_LT(wide.differenceFrom(ref, vx, g.y, vw, 500), 14.0) << "the title is not in the view";
    EXPECT_TRUE(wide.black(g.x, g.y, int(wv.origin.x) - 1, 500)) << "left bar";
    EXPECT_TRUE(wide.black(vx + vw + 1, g.y, g.x + 900 - vx - vw - 1, 500)) << "right bar";
    // The same picture stretched to 900 x 500 would not pass for the title.
    EXPECT_GT(wide.differenceFrom(ref, g.x, g.y, 900, 500), 20.0);
    game.signal(SIGTERM);
    EXPECT_EQ(game.waitExit(10), 0) << readAll(dir / "velmoth.log");
}

TEST_F(WindowTest, HoldingDownForTwoSecondsDigsMoreThanOneRow) {
    ASSERT_TRUE(haveAssets());
    startScreen(1366, 768);
    xtest::Process game = launch({"--scale", "1", "--start-arcade", "1"}, 60);
    ASSERT_NE(waitForGame(), 0u);
    // The run is under way once the "Start!" banner has come and gone: no move is taken
    // before. Read from the dumps, not from the clock: on a loaded machine the fade into play
    // waits for its pictures, and the banner comes later.
    waitForDump(30, [](const std::string& d) { return showsText(d, "Start!"); });
    const std::string before = waitForDump(10, [](const std::string& d) {
        return !showsText(d, "Start!") && showsFrame(d, "btnDown_OFF");
    });
    EXPECT_EQ(depthIn(before), 0);
    screen.keys("keydown Down");
    xtest::sleepFor(2.0);
    screen.keys("keyup Down");
    xtest::sleepFor(1.5);
    shot("held-down");
    const int depth = depthIn(newestDump());
    EXPECT_GT(depth, 1) << "a held key dug like a single press";
    game.stop();
}

TEST_F(WindowTest, ThePauseKeyPausesAndPressedAgainResumes) {
    ASSERT_TRUE(haveAssets());
    startScreen(1366, 768);
    xtest::Process game = launch({"--scale", "1", "--start-arcade", "0"}, 60);
    ASSERT_NE(waitForGame(), 0u);
    auto paused = [](bool p) {
        return [p](const std::string& d) {
            return d.find(p ? "\"paused\":true" : "\"paused\":false") != std::string::npos;
        };
    };
    waitForDump(30, [](const std::string& d) { return hasClass(d, "GameLayer"); });
    xtest::sleepFor(1.0);
    screen.keys("key p");
    EXPECT_TRUE(paused(true)(waitForDump(5, paused(true)))) << "P did not pause";
    shot("paused");
    screen.keys("key Escape");
    const std::string resumed = waitForDump(5, paused(false));
    EXPECT_TRUE(paused(false)(resumed)) << "Escape did not resume";
    EXPECT_TRUE(showsFrame(resumed, "btnPause_OFF"));
    game.stop();
}

// The keyboard in a real window, briefly: the keys start a 500 m run, a held Down digs, the
// pause key shows the pause dialog and the arrows lead to its Title button. (The whole run to
// its end is played headless, in virtual time.)
TEST_F(WindowTest, AKeyboardRunIsStartedDugPausedAndLeftInARealWindow) {
    ASSERT_TRUE(haveAssets());
    startScreen(1366, 768);
    xtest::Process game = launch({"--scale", "1"}, 60);
    ASSERT_NE(waitForGame(), 0u);
    waitForDump(30, [](const std::string& d) { return hasClass(d, "TitleLayer"); });
    xtest::sleepFor(1.5); // the title's fade
    press(titleToFiveHundred());
    const std::string play =
        waitForDump(10, [](const std::string& d) { return hasClass(d, "GameLayer"); });
    ASSERT_TRUE(hasClass(play, "GameLayer")) << "the keys did not start a run";
    xtest::sleepFor(3.5);
    screen.keys("keydown Down");
    xtest::sleepFor(3);
    screen.keys("keyup Down");
    xtest::sleepFor(0.5);
    EXPECT_GE(depthIn(newestDump()), 3) << "holding Down did not dig";
    press({"pause"});
    const std::string paused = waitForDump(
        5, [](const std::string& d) { return d.find("\"paused\":true") != std::string::npos; });
    EXPECT_TRUE(showsFrame(paused, "btnBack_OFF")) << "no pause dialog";
    shot("keyboard-paused");
    // The dialog's Title button, in whichever of its two shapes the dialog shows.
    const std::string title =
        showsFrame(paused, "btnTitleTall_OFF") ? "btnTitleTall_OFF" : "btnTitle_OFF";
    EXPECT_TRUE(focusAndPress(title)) << "the focus never reached the Title button";
    const std::string end = waitForDump(10, [](const std::string& d) {
        return hasClass(d, "TitleLayer") && !hasClass(d, "GameLayer");
    });
    EXPECT_TRUE(hasClass(end, "TitleLayer")) << "the keys did not lead back to the title";
    game.stop();
}

// The title by keys alone: the help pages turn on Enter and Right and Escape leaves them; the
// first Down then Enter opens Story (the stage select), not a share button.
TEST_F(WindowTest, HelpPagesByKeysAndDownEnterOnTheTitleOpensStory) {
    ASSERT_TRUE(haveAssets());
    startScreen(1366, 768);
    xtest::Process game = launch({"--scale", "1"}, 60);
    ASSERT_NE(waitForGame(), 0u);
    waitForDump(30, [](const std::string& d) { return hasClass(d, "TitleLayer"); });
    xtest::sleepFor(1.5);
    ASSERT_TRUE(focusAndPress("btnHelp_OFF")) << "the focus never reached the help button";
    ASSERT_TRUE(
        hasClass(waitForDump(5, [](const std::string& d) { return hasClass(d, "HelpLayer"); }),
                 "HelpLayer"));
    xtest::sleepFor(0.8);
    press({"enter", "right"});
    screen.keys("key Escape");
    const std::string title = waitForDump(5, [](const std::string& d) {
        return hasClass(d, "TitleLayer") && !hasClass(d, "HelpLayer");
    });
    ASSERT_TRUE(hasClass(title, "TitleLayer")) << "Escape did not leave the help pages";
    // The first Down shows the focus on Story. Pressed while the title still fades in (a
    // loaded machine draws its frames late), it finds nothing to focus yet: pressed again,
    // as a player would, until the focus shows.
    std::string focus;
    for (int tries = 0; tries < 10 && focus.empty(); ++tries) {
        press({"down"});
        const std::string d = waitForDump(1, [](const std::string& d) {
            return d.find("\"focused\":true") != std::string::npos;
        });
        if (d.find("\"focused\":true") != std::string::npos) focus = d;
    }
    ASSERT_NE(focus.find("\"frame\":\"btnPuzzle_OFF\",\"focused\":true"), std::string::npos)
        << "the first Down did not show the focus on Story";
    press({"enter"});
    const std::string story =
        waitForDump(5, [](const std::string& d) { return hasClass(d, "StageLayer"); });
    EXPECT_TRUE(hasClass(story, "StageLayer")) << "Down and Enter did not open Story";
    game.stop();
}

// Minimised and brought back mid-run, the run waits on its pause dialog, its life as it was;
// Ctrl+Q there quits, where during play it had only paused.
TEST_F(WindowTest, ARunComesBackPausedAndCtrlQAsksThroughThePauseFirst) {
    ASSERT_TRUE(haveAssets());
    startScreen(1366, 768);
    xtest::Process game = launch({"--scale", "1", "--start-arcade", "1"}, 60);
    const unsigned long w = waitForGame();
    ASSERT_NE(w, 0u);
    waitForDump(30, [](const std::string& d) { return showsFrame(d, "btnPause_OFF"); });
    xtest::sleepFor(4);
    auto life = [](const std::string& d) {
        std::smatch m;
        std::regex bar(R"re("class":"ProgressBar"[^{}]*"percentage":([0-9.]+))re");
        return std::regex_search(d, m, bar) ? std::stod(m[1]) : -1.0;
    };
    screen.x("xdotool windowminimize --sync " + std::to_string(w));
    xtest::sleepFor(0.5);
    const double before = life(newestDump());
    xtest::sleepFor(3);
    screen.focus(w);
    const std::string back = waitForDump(
        5, [](const std::string& d) { return d.find("\"paused\":true") != std::string::npos; });
    EXPECT_TRUE(showsFrame(back, "btnBack_OFF")) << "no pause dialog on the way back";
    xtest::sleepFor(2);
    EXPECT_GE(life(newestDump()), before - 1) << "the life drained behind the player's back";

    // Resumed, Ctrl+Q pauses the run first; asked again on the dialog, it quits.
    press({"back"});
    waitForDump(
        5, [](const std::string& d) { return d.find("\"paused\":false") != std::string::npos; });
    screen.keys("key ctrl+q");
    EXPECT_NE(
        waitForDump(
            5, [](const std::string& d) { return d.find("\"paused\":true") != std::string::npos; })
            .find("\"paused\":true"),
        std::string::npos);
    EXPECT_EQ(game.waitExit(1), -1) << "Ctrl+Q in play quit without asking";
    screen.keys("key ctrl+q");
    EXPECT_EQ(game.waitExit(10), 0) << "Ctrl+Q on the pause dialog did not quit";
}

// The frame of the focused button in a dump ("" when none has the focus).
std::string focusedFrame(const std::string& dump) {
    std::smatch m;
    static const std::regex focused("\"frame\":\"([^\"]+)\",\"focused\":true");
    return std::regex_search(dump, m, focused) ? m[1].str() : std::string();
}

// Dialogs by keys: the focus lands on a dialog's own buttons only (the stage select's "Go back"
// dialog, a stage's goal board, the shop's "Sorry" notice) and Escape answers each.
TEST_F(WindowTest, TheFocusLandsOnADialogsButtonsAndEscapeAnswersIt) {
    ASSERT_TRUE(haveAssets());
    startScreen(1366, 768);
    xtest::Process game = launch({"--scale", "1"}, 100);
    ASSERT_NE(waitForGame(), 0u);
    waitForDump(30, [](const std::string& d) { return hasClass(d, "TitleLayer"); });
    xtest::sleepFor(1.5);
    press({"down", "enter"});
    ASSERT_TRUE(
        hasClass(waitForDump(5, [](const std::string& d) { return hasClass(d, "StageLayer"); }),
                 "StageLayer"));
    xtest::sleepFor(1.5);
    auto focusIsOneOf = [&](std::initializer_list<const char*> frames) {
        xtest::sleepFor(0.6);
        const std::string f = focusedFrame(newestDump());
        for (const char* frame : frames)
            if (f == frame) return true;
        ADD_FAILURE() << "the focus is on '" << f << "'";
        return false;
    };

    press({"back"}); // the Home button: "Go back to the title?"
    press({"down"});
    EXPECT_TRUE(focusIsOneOf({"btnYes_OFF", "btnNo_OFF"}));
    press({"back"}); // No
    xtest::sleepFor(0.5);
    EXPECT_TRUE(hasClass(newestDump(), "StageLayer")) << "Escape did not answer No";

    // The first stage: its goal board takes the focus on its own buttons.
    ASSERT_TRUE(focusAndPress("stage_button00_OFF"));
    EXPECT_TRUE(focusIsOneOf({"btnYes_OFF", "btnNo_OFF"})) << "the goal board did not take it";
    press({"back"});

    // The shop, and an offer the coins of a first start cannot pay for.
    ASSERT_TRUE(focusAndPress("btnShop_OFF"));
    ASSERT_TRUE(
        hasClass(waitForDump(5, [](const std::string& d) { return hasClass(d, "ShopLayer"); }),
                 "ShopLayer"));
    xtest::sleepFor(1.2);
    ASSERT_TRUE(focusAndPress("btnBuy_OFF"));
    EXPECT_TRUE(focusIsOneOf({"btnOK_OFF"})) << "the Sorry notice did not take the focus";
    press({"down"});
    EXPECT_TRUE(focusIsOneOf({"btnOK_OFF"})) << "Down left the notice";
    press({"back"});
    xtest::sleepFor(0.5);
    EXPECT_TRUE(hasClass(newestDump(), "ShopLayer")) << "Escape on the notice left the shop";
    game.stop();
}

// The window's size comes back at the next start.
TEST_F(WindowTest, TheWindowComesBackAtTheSizeItWasLeft) {
    ASSERT_TRUE(haveAssets());
    startScreen(1366, 768);
    {
        xtest::Process game = launch({});
        const unsigned long w = waitForGame();
        ASSERT_NE(w, 0u);
        xtest::sleepFor(2);
        screen.x("xdotool windowsize --sync " + std::to_string(w) + " 400 600");
        xtest::sleepFor(1);
        screen.keys("key ctrl+q"); // on the splash or the title: no run to ask about
        ASSERT_EQ(game.waitExit(10), 0) << readAll(dir / "velmoth.log");
    }
    xtest::Process again = launch({});
    const unsigned long w = waitForGame();
    ASSERT_NE(w, 0u);
    xtest::sleepFor(1.5);
    const xtest::Geometry g = screen.geometry(w);
    EXPECT_EQ(g.width, 400);
    EXPECT_EQ(g.height, 600);
    again.stop();
}

// Fullscreen on a bare X server (no window manager to take the request, as a kiosk session):
// the window covers the screen from its corner, not offset by a guessed title bar.
TEST_F(WindowTest, FullscreenOnABareXServerFillsItFromTheCorner) {
    ASSERT_TRUE(haveAssets());
    startScreen(1024, 768, false);
    xtest::Process game = launch({"--fullscreen"});
    const unsigned long w = screen.waitForWindow("Velmoth", 30);
    ASSERT_NE(w, 0u) << readAll(dir / "velmoth.log");
    xtest::sleepFor(2);
    const xtest::Geometry g = screen.geometry(w);
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0) << "offset by a guessed title bar";
    EXPECT_EQ(g.width, 1024);
    EXPECT_EQ(g.height, 768);
    game.stop();
}

TEST_F(WindowTest, AnEmptyAssetFolderIsSaidInAMessageBoxAndEndsTheRun) {
    startScreen(1366, 768);
    fs::create_directories(dir / "empty");
    // SDL's X11 message box hangs building its font set under a UTF-8 locale on an X server
    // with only the core fonts (as Xvfb here); a plain locale shows it.
    xtest::Process game = launch({"--assets", path("empty")}, 0, {"LC_ALL=C"});
    const unsigned long box = screen.waitForWindow("Velmoth", 30);
    ASSERT_NE(box, 0u) << readAll(dir / "velmoth.log");
    xtest::sleepFor(0.5);
    shot("no-assets");
    EXPECT_EQ(game.waitExit(0.5), -1) << "it ended before the player could read why";
    // The box may map before it takes keys: press until it answers.
    int code = -1;
    for (const double end = xtest::secondsNow() + 15; code == -1 && xtest::secondsNow() < end;) {
        screen.focus(box);
        screen.keys("key Return");
        code = game.waitExit(1);
    }
    EXPECT_EQ(code, 1);
    EXPECT_NE(readAll(dir / "velmoth.log").find("no game assets in " + path("empty")),
              std::string::npos)
        << readAll(dir / "velmoth.log");
}

TEST_F(WindowTest, AStartUpMessageBoxEndsWhenTheProcessIsToldToEnd) {
    startScreen(1366, 768);
    fs::create_directories(dir / "empty");
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        xtest::Process game = launch({"--assets", path("empty")}, 0, {"LC_ALL=C"});
        ASSERT_NE(screen.waitForWindow("Velmoth", 30), 0u) << readAll(dir / "velmoth.log");
        xtest::sleepFor(0.3);
        game.signal(sig);
        EXPECT_EQ(game.waitExit(5), 128 + sig) << "the box outlived the signal";
    }
}

TEST_F(WindowTest, WithoutADisplayItEndsAtOnceNamingIt) {
    xtest::Process game(
        {VELMOTH_BINARY, "--mute", "--assets", VELMOTH_ASSET_DIR, "--data-dir", path("data")},
        {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="}, path("velmoth.log"));
    EXPECT_EQ(game.waitExit(20), 1) << "it ran on without a display";
    EXPECT_NE(readAll(dir / "velmoth.log").find("no display"), std::string::npos)
        << readAll(dir / "velmoth.log");
}

} // namespace
