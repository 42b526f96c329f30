// One run of the game on the desktop: sets up SDL (a window, or offscreen when headless),
// the platform services and the engine, starts the game, and runs the frame loop with its
// live input, script and recording.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FirstPictures.h"
#include "FrameTiming.h"
#include "HostHooks.h"
#include "Options.h"
#include "Script.h"
#include "WindowPlacement.h"
#include "engine/backends/sdl/SdlInput.h"
#include "engine/core/FrameStepper.h"
#include "engine/resources/DataDirLock.h"

namespace moth {
class Engine;
class SdlWindow;
class SdlRenderer;
class SdlAudio;
class BrowserAudio;
class SdlInput;
class TapPath;
class Clock;
class VirtualClock;
} // namespace moth
class AppDelegate;
namespace moth {
class HostWindow;
} // namespace moth
class KeyControls;
class LoggingAudio;
class DesktopCommands;

class DesktopApp {
public:
    explicit DesktopApp(Options options, HostHooks hooks = desktopHooks());
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // The exit code: 0 when the run ended normally (window closed, quit, script done),
    // 1 when something failed, 2 when the script was refused.
    int run();

    // The same run, driven from outside one frame at a time (the browser's animation frames):
    // start() sets everything up (false: it failed, exitCode() says how), liveFrame() takes
    // live input and runs one frame at `realSeconds` of a monotonic clock; false once the run
    // has ended.
    bool start();
    bool liveFrame(double realSeconds);
    void finish();
    int exitCode() const { return exitCode_; }
    // Frames drawn so far, and pictures still to be made ready (for the page's measurements).
    std::uint64_t framesDrawn() const;
    std::size_t texturesPending() const;
    // The running scene as the script's dump writes it.
    std::string dumpJson() const;
    void setBackground(bool background);
    // The view's new size in window coordinates.
    void resizeView(int width, int height);

private:
    bool setUp();
    void loopWindowed();
    void loopHeadless();
    // Live input from SDL's queue, through the same path as script events.
    void pollInput();
    // One frame, the same wherever the loop lives: the fixed steps real time asks for, then the
    // drawing. Returns the steps run (0: nothing was due).
    int frame(double realSeconds);
    void tick();
    void runDueScriptEvents();
    // Applies one event of the script or of live input; false stops the run with a failure.
    bool apply(const ScriptEvent& e);
    void record(const ScriptEvent& e);
    bool screenshot(const std::string& path, std::string& error);
    void draw();
    // Keeps the director's frame size that of the window and, when its height crosses the
    // sheets' threshold, switches sheets once the new ones are decoded.
    void followFrameSize();
    // Says it on stderr and, when there is a display, in a message box.
    void failVisibly(const std::string& msg);
    double now() const; // seconds since start on the run's wall clock

    Options opt_;
    HostHooks hooks_;
    std::vector<ScriptEvent> script_;
    std::size_t nextEvent_ = 0;
    bool hasScript_ = false;
    bool quit_ = false;
    int exitCode_ = 0;
    bool background_ = false;
    std::uint64_t ticks_ = 0;
    double dt_ = 1.0 / 60.0;
    moth::FrameStepper stepper_;
    std::vector<moth::InputEvent> inputEvents_;
    std::ofstream recordFile_;
    FrameTiming timing_;
    moth::DataDirLock dataLock_; // held for the whole run

    bool sdlVideo_ = false, sdlImage_ = false;
    std::unique_ptr<FirstPictures> firstPictures_;
    std::unique_ptr<moth::SdlWindow> window_;
    std::unique_ptr<moth::SdlRenderer> renderer_;
    std::unique_ptr<moth::Clock> clock_;
    moth::VirtualClock* virtualClock_ = nullptr;
#ifdef __EMSCRIPTEN__
    using Player = moth::BrowserAudio; // the page's Web Audio graph
#else
    using Player = moth::SdlAudio;
#endif
    std::unique_ptr<Player> audio_;
    std::unique_ptr<LoggingAudio> audioLog_;
    std::unique_ptr<DesktopCommands> commands_;
    std::unique_ptr<moth::Engine> engine_;
    std::unique_ptr<moth::TapPath> taps_;
    std::unique_ptr<KeyControls> keys_;
    int frameW_ = 0, frameH_ = 0;
    bool sheetsPending_ = false;
    std::unique_ptr<moth::SdlInput> input_;
    std::unique_ptr<AppDelegate> delegate_;
    std::unique_ptr<moth::HostWindow> hostWindow_; // a real window only
    // Where the window is kept between runs ("" headless), and its last place not fullscreen.
    std::string placementFile_;
    WindowPlacement placement_;
    bool placementKnown_ = false;
    void notePlacement();
};
