// Start-up of the desktop game on the SDL backend (offscreen window, software renderer, a real
// mixer on SDL's dummy audio device): wall time from process start to the first splash frame,
// to every registered texture uploaded and every preloaded sound decoded, the time of each
// phase, and the longest splash frame while the sheets load. One run per process, so the
// caller runs it a few times; it prints one line of key=value figures in milliseconds.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/backends/sdl/SdlAudio.h"
#include "engine/backends/sdl/SdlClock.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/core/Engine.h"
#include "shell/AppDelegate.h"
#include "shell/SplashLayer.h"
#include "shell/Util.h"
#include "state/GameSettings.h"

namespace {

// Milliseconds on the wall clock since the process began: the caller passes its own clock
// reading at spawn time in VELMOTH_BENCH_T0 (ns since the epoch); without it, since main().
double wallNs() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}
double t0 = 0;
double ms() {
    return (wallNs() - t0) / 1e6;
}

// Sums the time spent decoding sounds ahead.
class TimedAudio : public moth::Audio {
public:
    explicit TimedAudio(moth::Audio& inner) : inner_(inner) {}
    void preloadMusic(const std::string& f) override {
        timed([&] { inner_.preloadMusic(f); });
    }
    void preloadEffect(const std::string& f) override {
        timed([&] { inner_.preloadEffect(f); });
    }
    void playMusic(const std::string& f, bool loop) override { inner_.playMusic(f, loop); }
    void stopMusic() override { inner_.stopMusic(); }
    void pauseMusic() override { inner_.pauseMusic(); }
    void resumeMusic() override { inner_.resumeMusic(); }
    bool isMusicPlaying() const override { return inner_.isMusicPlaying(); }
    void setMusicVolume(float v) override { inner_.setMusicVolume(v); }
    float musicVolume() const override { return inner_.musicVolume(); }
    void playEffect(const std::string& f, bool loop, float pitch, float pan, float gain) override {
        inner_.playEffect(f, loop, pitch, pan, gain);
    }
    void pauseAllEffects() override { inner_.pauseAllEffects(); }
    void resumeAllEffects() override { inner_.resumeAllEffects(); }
    double preloadMs = 0;
    int preloads = 0;

private:
    template <class F>
    void timed(F f) {
        const double a = ms();
        f();
        preloadMs += ms() - a;
        ++preloads;
    }
    moth::Audio& inner_;
};

} // namespace

int main() {
    const char* spawned = std::getenv("VELMOTH_BENCH_T0");
    t0 = spawned ? std::atof(spawned) : wallNs();
    const double atMain = ms();
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    const auto dir =
        std::filesystem::temp_directory_path() / ("velmoth-startup-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    IMG_Init(IMG_INIT_PNG);
    moth::SdlWindow window;
    {
        moth::WindowRequest req;
        req.offscreen = true;
        req.width = 640;
        req.height = 960;
        std::string error;
        if (!window.create(req, error)) {
            std::fprintf(stderr, "startup_bench: %s\n", error.c_str());
            return 1;
        }
    }
    moth::SdlRenderer renderer(window.renderer());
    renderer.setPresentOnEnd(false);
    moth::SdlClock clock;
    moth::Engine* enginePtr = nullptr;
    moth::SdlAudio sdlAudio(
        [&](const std::string& f) { return enginePtr ? enginePtr->files().fullPathFor(f) : f; },
        true);
    TimedAudio audio(sdlAudio);
    moth::RecordingCommands commands;
    moth::PlatformServices services;
    services.clock = &clock;
    services.audio = &audio;
    services.commands = &commands;
    services.renderer = &renderer;
    moth::Engine engine(services);
    enginePtr = &engine;
    engine.createView("startup");
    engine.files().setSearchPaths({VELMOTH_ASSET_DIR});
    engine.files().setWritablePath(dir.string());
    engine.director().setFrameSize({640, 960});
    const double atWindow = ms();

    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    const double atLaunched = ms();
    const std::size_t registered = renderer.texturesPending() + renderer.textureCount();

    // The first splash frame, then the splash at 60 frames a second until every texture is up.
    renderer.setDesignSize(engine.director().winSize());
    engine.drawFrame();
    const double atFirstFrame = ms();
    double longest = 0, atReady = renderer.texturesPending() == 0 ? atFirstFrame : 0;
    const double frame = 1000.0 / 60.0;
    double next = atFirstFrame + frame;
    int frames = 1;
    while (atReady == 0 && ms() - atFirstFrame < SplashLayer::kShowSeconds * 1000.0) {
        const double wait = next - ms();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(long(wait * 1000)));
        next += frame;
        const double a = ms();
        engine.director().step(float(frame / 1000.0));
        engine.drawFrame();
        longest = std::max(longest, ms() - a);
        ++frames;
        if (renderer.texturesPending() == 0) atReady = ms();
    }

    // For the table: the same sheets decoded and uploaded on this thread, one after another.
    moth::SdlRenderer serial(window.renderer());
    std::vector<std::string> paths;
    double decodeMs = 0;
    {
        paths = renderer.texturePaths();
        const double a = ms();
        for (const std::string& p : paths) serial.texture(p);
        decodeMs = ms() - a;
    }
    const double sheetMs = atLaunched - atWindow - audio.preloadMs;
    std::printf("main=%.1f window=%.1f launched=%.1f first_frame=%.1f ready=%.1f "
                "sheet_metadata=%.1f audio=%.1f sounds=%d first_scene=%.1f "
                "decode_serial=%.1f textures=%zu registered=%zu longest_splash_frame=%.1f "
                "splash_frames=%d splash_ms=%.0f\n",
                atMain, atWindow, atLaunched, atFirstFrame, atReady, sheetMs, audio.preloadMs,
                audio.preloads, atFirstFrame - atLaunched, decodeMs, paths.size(), registered,
                longest, frames, SplashLayer::kShowSeconds * 1000.0);
    GameSettings::end();
    Util::end();
    std::filesystem::remove_all(dir);
    return atReady > 0 ? 0 : 2;
}
