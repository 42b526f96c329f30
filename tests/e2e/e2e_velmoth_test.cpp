// The velmoth binary, end to end, headless: splash pixels in a screenshot, scripted taps with
// dumps and logs, background and foreground, refused scripts and set-ups, record and replay.
#include <gtest/gtest.h>

#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct Result {
    int code = -1;
    std::string out, err;
};

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class Velmoth : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir =
            fs::temp_directory_path() / ("velmoth_e2e_" + std::to_string(getpid())) / info->name();
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }

    void TearDown() override {
        std::error_code ec;
        if (!HasFailure()) std::filesystem::remove_all(dir.parent_path(), ec); // else kept
    }

    static bool haveAssets() { return fs::exists(fs::path(VELMOTH_ASSET_DIR) / "Default.png"); }

    // Runs the binary with `args` (already quoted where needed) and `env` in front.
    Result run(const std::string& args, const std::string& env = "") {
        const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
        const std::string cmd = env + " '" + std::string(VELMOTH_BINARY) + "' " + args + " >'" +
                                out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(cmd.c_str());
        Result r;
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = readAll(out);
        r.err = readAll(err);
        return r;
    }

    // A headless run of `script` on the baked assets, seeded and on a fixed clock.
    Result play(const std::string& script, const std::string& extra = "") {
        std::ofstream(dir / "script.txt") << script;
        return run("--headless --seed 7 --epoch 1700000000 --assets '" +
                   std::string(VELMOTH_ASSET_DIR) + "' --data-dir '" + (dir / "data").string() +
                   "' --script '" + (dir / "script.txt").string() + "' " + extra);
    }

    std::string path(const char* name) const { return (dir / name).string(); }

    fs::path dir;
};

SDL_Surface* loadArgb(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return nullptr;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return c;
}

Uint32 pixel(SDL_Surface* s, int x, int y) {
    return static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x];
}

int channelDiff(Uint32 a, Uint32 b) {
    int d = 0;
    for (int shift : {0, 8, 16})
        d = std::max(d, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
    return d;
}

TEST_F(Velmoth, SplashScreenshotShowsTheSplashPicture) {
    ASSERT_TRUE(haveAssets()) << "no baked assets in " << VELMOTH_ASSET_DIR;
    const Result r =
        play("1 screenshot " + path("splash.png") + "\n1 dump " + path("splash.json") + "\n");
    ASSERT_EQ(r.code, 0) << r.err;
    SDL_Surface* shot = loadArgb(path("splash.png"));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 640); // --scale 2 by default
    EXPECT_EQ(shot->h, 960);

    // Not blank: a picture has many colours.
    std::set<Uint32> colours;
    for (int y = 0; y < shot->h; y += 8)
        for (int x = 0; x < shot->w; x += 8) colours.insert(pixel(shot, x, y) & 0xffffff);
    EXPECT_GT(colours.size(), 20u);

    // The splash picture sits at the centre of the window: its centre pixel is the window's.
    SDL_Surface* splash = loadArgb((fs::path(VELMOTH_ASSET_DIR) / "Default-hd.png").string());
    ASSERT_NE(splash, nullptr);
    EXPECT_LE(channelDiff(pixel(shot, 320, 480), pixel(splash, splash->w / 2, splash->h / 2)), 24);
    // A picture of the design size (320 x 480 points) covers the window at twice its pixels
    // per point when its file is 320 x 480, at its own pixels when 640 x 960.
    if (splash->w * 3 == splash->h * 2) {
        for (auto [fx, fy] : {std::pair{0.25, 0.25}, {0.75, 0.3}, {0.3, 0.8}, {0.8, 0.75}}) {
            const Uint32 want = pixel(splash, int(fx * splash->w), int(fy * splash->h));
            EXPECT_LE(channelDiff(pixel(shot, int(fx * 640), int(fy * 960)), want), 40)
                << "at " << fx << "," << fy;
        }
    }
    SDL_FreeSurface(splash);
    SDL_FreeSurface(shot);

    const std::string dump = readAll(path("splash.json"));
    // The window is 640 x 960 pixels: the splash is the picture baked at twice the pixels.
    EXPECT_NE(dump.find("\"frame\":\"Default-hd.png\""), std::string::npos) << dump.substr(0, 400);
    EXPECT_NE(dump.find("\"paused\":false"), std::string::npos);
}

TEST_F(Velmoth, BackgroundStopsTheSplashClockAndForegroundAsksForAnAd) {
    ASSERT_TRUE(haveAssets()) << "no baked assets";
    const Result r = play("1 background\n"
                          "3 dump " +
                              path("bg.json") +
                              "\n"
                              "3 foreground\n"
                              "5 dump " +
                              path("still.json") +
                              "\n"
                              "8 dump " +
                              path("after.json") + "\n",
                          "--commands-log '" + path("commands.log") + "' --audio-log '" +
                              path("audio.log") + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    // Two seconds in the background do not count: at 5 s only 3 s of the 4 s delay ran.
    EXPECT_NE(readAll(path("still.json")).find("\"frame\":\"Default-hd.png\""), std::string::npos);
    EXPECT_EQ(readAll(path("after.json")).find("\"frame\":\"Default-hd.png\""), std::string::npos);
    const std::string commands = readAll(path("commands.log"));
    EXPECT_EQ(commands.rfind("showInter\n", 0), 0u) << commands; // the first command
    const std::string audio = readAll(path("audio.log"));
    EXPECT_EQ(audio.rfind("preload-music bgm.mp3\n", 0), 0u) << audio.substr(0, 200);
    EXPECT_NE(audio.find("music-volume 0.3\n"), std::string::npos);
}

// The buttons of a dump by their normal frames, the sound switch left out.
std::vector<std::string> buttonFrames(const std::string& dump) {
    static const std::regex item(
        R"re("class":"MenuItem(Sprite|Image)"[^{}]*?"frame":"([^"]+_OFF[^"]*)")re");
    std::vector<std::string> frames;
    for (std::sregex_iterator it(dump.begin(), dump.end(), item), end; it != end; ++it)
        if ((*it)[2] != "btnSound_OFF") frames.push_back((*it)[2]);
    return frames;
}

std::string withoutTime(const std::string& dump) {
    return std::regex_replace(dump, std::regex(R"re("time":[-0-9.e]+)re"), "");
}

TEST_F(Velmoth, TapFrameOnAButtonPlaysTheCueAndActs) {
    ASSERT_TRUE(haveAssets()) << "no baked assets";
    const std::string idle =
        "6 dump " + path("before.json") + "\n8 dump " + path("idle.json") + "\n";
    ASSERT_EQ(play(idle, "--commands-log '" + path("idle.log") + "'").code, 0);
    const std::vector<std::string> frames = buttonFrames(readAll(path("before.json")));
    ASSERT_FALSE(frames.empty()) << "the title shows no buttons in this build";
    // The dump also lists buttons of hidden layers: take the first one a tap can reach.
    std::string button;
    Result r;
    for (const std::string& frame : frames) {
        fs::remove(path("commands.log"));
        fs::remove(path("audio.log"));
        r = play("6 tap-frame " + frame + "\n8 dump " + path("after.json") + "\n",
                 "--commands-log '" + path("commands.log") + "' --audio-log '" + path("audio.log") +
                     "'");
        if (r.code == 0) {
            button = frame;
            break;
        }
        EXPECT_NE(r.err.find("tap-frame " + frame), std::string::npos) << r.err;
    }
    ASSERT_FALSE(button.empty()) << "no title button can be tapped in this build";
    // Every button plays the select cue (sound is on at first start), then does its work:
    // the screen changes or a command goes out.
    EXPECT_NE(readAll(path("audio.log")).find("effect se_select.mp3"), std::string::npos) << button;
    const bool screenChanged =
        withoutTime(readAll(path("after.json"))) != withoutTime(readAll(path("idle.json")));
    const bool commandSent = readAll(path("commands.log")) != readAll(path("idle.log"));
    EXPECT_TRUE(screenChanged || commandSent) << button;
}

TEST_F(Velmoth, TapFrameOnThePauseButtonPausesPlayAndAKeyDoesTheSame) {
    ASSERT_TRUE(haveAssets()) << "no baked assets";
    const std::string logs = "--start-arcade 0 --commands-log '" + path("commands.log") +
                             "' --audio-log '" + path("audio.log") + "'";
    Result r = play("2 dump " + path("before.json") + "\n2 tap-frame btnPause_OFF\n3 dump " +
                        path("tapped.json") + "\n",
                    logs);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(readAll(path("before.json")).find("\"paused\":false"), std::string::npos);
    const std::string tapped = readAll(path("tapped.json"));
    EXPECT_NE(tapped.find("\"paused\":true"), std::string::npos);
    // Arcade play starts with its banner; the pause button asks for the ads of the pause screen.
    EXPECT_EQ(readAll(path("commands.log")), "stopAds\nshowBannerBtm\nshowInter\nshowIcon\n");
    const std::string audio = readAll(path("audio.log"));
    const std::size_t music = audio.find("music-play bgm.mp3 loop\n");
    ASSERT_NE(music, std::string::npos) << audio;
    EXPECT_NE(audio.find("music-pause\neffects-pause\neffect se_select.mp3\n", music),
              std::string::npos)
        << audio;

    // P (or Escape, or Start) presses the same button through the same tap.
    fs::remove(path("commands.log"));
    r = play("2 key pause\n3 dump " + path("keyed.json") + "\n", logs);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(withoutTime(readAll(path("keyed.json"))), withoutTime(tapped));
    EXPECT_EQ(readAll(path("commands.log")), "stopAds\nshowBannerBtm\nshowInter\nshowIcon\n");
}

TEST_F(Velmoth, TapFrameFailsNamingTheLineWhenNoButtonShowsTheFrame) {
    ASSERT_TRUE(haveAssets()) << "no baked assets";
    const Result r = play("0.5 dump " + path("a.json") + "\n1 tap-frame btnNothing_OFF\n2 dump " +
                          path("b.json") + "\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("btnNothing_OFF"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(path("a.json")));
    EXPECT_FALSE(fs::exists(path("b.json"))); // the run stopped there
}

TEST_F(Velmoth, RecordedSessionReplaysToTheSameState) {
    ASSERT_TRUE(haveAssets()) << "no baked assets";
    // Arcade play on a seeded board: digs, walks, a drag, a trip to the background.
    const std::string input = "1 key down\n1.5 key down\n2 key left\n2.2 down 100 100\n"
                              "2.3 move 120 140\n2.4 up 120 140\n2.5 background\n"
                              "3 foreground\n3.5 key right\n4 key down\n4.5 key down\n";
    Result r = play(input + "6 dump " + path("live.json") + "\n",
                    "--start-arcade 0 --record '" + path("rec.txt") + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string rec = readAll(path("rec.txt"));
    EXPECT_NE(rec.find("--seed 7 --epoch 1700000000 --start-arcade 0"), std::string::npos) << rec;
    EXPECT_NE(rec.find("2.500000 background"), std::string::npos) << rec;
    EXPECT_NE(rec.find("6.000000 quit"), std::string::npos) << rec;

    // The record, with a dump put in before its quit, must end in the same state.
    std::string replay = rec;
    replay.insert(replay.find("6.000000 quit"), "6 dump " + path("replay.json") + "\n");
    fs::remove_all(dir / "data"); // the same first start
    fs::create_directories(dir / "data");
    r = play(replay, "--start-arcade 0");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string live = readAll(path("live.json"));
    EXPECT_NE(live.find("\"class\":\"GRSprite\""), std::string::npos);
    EXPECT_EQ(readAll(path("replay.json")), live);

    // Another seed lays another board: the replay's match is no accident.
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    std::ofstream(dir / "script.txt") << replay;
    r = run("--headless --seed 8 --epoch 1700000000 --start-arcade 0 --assets '" +
            std::string(VELMOTH_ASSET_DIR) + "' --data-dir '" + (dir / "data").string() +
            "' --script '" + path("script.txt") + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(readAll(path("replay.json")), live);
}

TEST_F(Velmoth, MalformedScriptIsRefusedBeforeTheRun) {
    const Result r =
        play("1 dump " + path("x.json") + "\n2 tap 1\n", "--audio-log '" + path("audio.log") + "'");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("line 2: tap takes X Y"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(path("x.json")));
    EXPECT_FALSE(fs::exists(path("audio.log"))); // nothing started
}

TEST_F(Velmoth, SetUpFailuresSayWhatIsMissing) {
    Result r =
        run("--headless --assets '" + path("no_assets") + "' --data-dir '" + path("data") + "'");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(path("no_assets")), std::string::npos) << r.err;

    // No display and no --headless: a clear message, not a crash.
    r = run("--data-dir '" + path("data") + "' --assets '" + dir.string() + "'",
            "env DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=x11");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;

    r = run("--scale 0");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("--scale"), std::string::npos);
}

TEST_F(Velmoth, WindowedSessionPlaysWithSoundAndItsRecordReplaysHeadless) {
    ASSERT_TRUE(haveAssets()) << "no baked assets";
    // SDL's offscreen video and dummy audio: the real window loop and mixer, nothing shown.
    // No GL driver is loaded (its own leaks would fail the sanitizer build): SDL draws into
    // the window's framebuffer with its software renderer.
    std::ofstream(dir / "script.txt")
        << "0.3 key down\n0.6 key down\n0.8 key pause\n"
        << "1 screenshot " << path("win.png") << "\n1 dump " << path("win.json") << "\n1.2 quit\n";
    const Result r =
        run("--scale 1 --seed 11 --start-arcade 0 --assets '" + std::string(VELMOTH_ASSET_DIR) +
                "' --data-dir '" + (dir / "data").string() + "' --script '" + path("script.txt") +
                "' --record '" + path("rec.txt") + "' --audio-log '" + path("audio.log") + "'",
            "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
            "SDL_RENDER_DRIVER=software SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so");
    ASSERT_EQ(r.code, 0) << r.err;
    SDL_Surface* shot = loadArgb(path("win.png"));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 320);
    EXPECT_EQ(shot->h, 480);
    SDL_FreeSurface(shot);
    EXPECT_EQ(r.err.find("no audio"), std::string::npos) << r.err; // the mixer opened
    EXPECT_NE(readAll(path("audio.log")).find("music-play bgm.mp3 loop"), std::string::npos);
    const std::string rec = readAll(path("rec.txt"));
    EXPECT_NE(rec.find("0.800000 key pause"), std::string::npos) << rec;
    EXPECT_NE(rec.find("1.200000 quit"), std::string::npos) << rec;

    // The header says how to replay; headless, the same state comes back.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(rec, m, std::regex("replay with: velmoth (.*) --script FILE")))
        << rec;
    std::string replay = rec;
    replay.insert(replay.find("1.200000 quit"), "1 dump " + path("replayed.json") + "\n");
    std::ofstream(dir / "replay.txt") << replay;
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    const Result again =
        run(m[1].str() + " --scale 1 --assets '" + std::string(VELMOTH_ASSET_DIR) +
            "' --data-dir '" + (dir / "data").string() + "' --script '" + path("replay.txt") + "'");
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(readAll(path("replayed.json")), readAll(path("win.json")));
}

TEST_F(Velmoth, HelpAndVersion) {
    Result r = run("--help");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("--headless"), std::string::npos);
    EXPECT_NE(r.out.find("tap-frame"), std::string::npos);
    r = run("--version");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.rfind("velmoth ", 0), 0u);
}

} // namespace
