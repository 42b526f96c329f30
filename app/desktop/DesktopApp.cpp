// The desktop run: set-up, the frame loops, and the one place where live input and script
// events reach the game.
#include "DesktopApp.h"

#include "engine/resources/AtomicFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "DebugStart.h"
#include "DesktopCommands.h"
#include "DesktopPaths.h"
#include "HostLanguages.h"
#include "KeyControls.h"
#include "LoggingAudio.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/backends/sdl/BrowserAudio.h"
#include "engine/backends/sdl/BrowserFiles.h"
#include "engine/backends/sdl/MessagePrefix.h"
#include "engine/backends/sdl/SdlAudio.h"
#include "engine/backends/sdl/SdlClock.h"
#include "engine/backends/sdl/SdlInput.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/backends/sdl/TapPath.h"
#include "engine/base/ProductName.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneQuery.h"
#include "engine/scene/Scene.h"
#include "shell/AppDelegate.h"
#include "shell/SplashLayer.h"
#include "shell/Util.h"

namespace {

volatile std::sig_atomic_t gInterrupted = 0;
void onSignal(int) {
    gInterrupted = 1;
}
// While a start-up message box waits for its OK, nothing of the game runs yet and nothing is
// there to save: told to end, the process ends (SDL's own handlers would only queue a quit
// that the box never reads).
[[maybe_unused]] void endAtOnce(int signal) {
    std::_Exit(128 + signal);
}

// Script times are read to the microsecond; an event is due at the first step not before it.
constexpr double kTimeSlack = 1e-6;
constexpr const char* kWindowTitle = "Velmoth";
constexpr const char* kProductName = "velmoth";
// Headless runs draw at twice the design size unless --scale says otherwise (the browser's
// canvas size comes from the page, so the web build does not read it).
[[maybe_unused]] constexpr int kHeadlessScale = 2;

void fail(const std::string& msg) {
    std::fprintf(stderr, "velmoth: %s\n", msg.c_str());
}

// The drivers SDL falls back on when there is no display: nothing a player would see.
bool isInvisibleDriver(const char* driver) {
    if (!driver) return true;
    const std::string d = driver;
    if (d != "offscreen" && d != "dummy" && d != "evdev") return false;
    // Asked for by name, it is what the caller wants.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return !(asked && d == asked);
}

// The window as the game may use it: fullscreen from the options, quit from the title.
class WindowForGame : public moth::HostWindow {
public:
    WindowForGame(moth::SdlWindow& window, bool& quit) : window_(window), quit_(quit) {}
    bool isFullscreen() const override { return window_.isFullscreen(); }
    void setFullscreen(bool fullscreen) override {
        if (fullscreen != window_.isFullscreen()) window_.toggleFullscreen();
    }
    void quit() override { quit_ = true; }

private:
    moth::SdlWindow& window_;
    bool& quit_;
};

} // namespace

DesktopApp::DesktopApp(Options options, HostHooks hooks)
    : opt_(std::move(options)), hooks_(std::move(hooks)) {}

DesktopApp::~DesktopApp() {
    firstPictures_.reset(); // its thread may still be decoding
    // The game and its scenes go first: they still call the platform services on the way out.
    delegate_.reset();
    input_.reset();
    keys_.reset();
    taps_.reset();
    engine_.reset();
    hostWindow_.reset();
    AppDelegate::releaseGameState();
    commands_.reset();
    audioLog_.reset();
    audio_.reset();
    renderer_.reset();
    window_.reset();
    if (sdlImage_) IMG_Quit();
    SDL_Quit();
}

double DesktopApp::now() const {
    return double(ticks_) * dt_;
}

bool DesktopApp::setUp() {
    // The engine and its backends name the program by the name given here.
    moth::setProductName(kProductName);
    moth::setMessagePrefix(moth::productPrefix());
    // Everything that can be refused is checked before anything starts.
    if (std::string error; !opt_.timingLog.empty() && !timing_.open(opt_.timingLog, error)) {
        fail(error);
        return false;
    }
    if (!opt_.scriptFile.empty()) {
        std::string text, why;
        if (!moth::readWholeFile(opt_.scriptFile, text, &why, kMaxScriptBytes)) {
            fail("cannot read the script " + opt_.scriptFile + ": " + why);
            exitCode_ = 2;
            return false;
        }
        ParsedScript parsed = parseScript(text);
        if (!parsed.error.empty()) {
            fail("script " + opt_.scriptFile + ": " + parsed.error);
            exitCode_ = 2;
            return false;
        }
        script_ = std::move(parsed.events);
        hasScript_ = true;
    }
    exitCode_ = 1;
    std::string error;
    sdlImage_ = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    // The splash picture decodes on a second core while SDL connects to the display.
    std::string firstDir;
    if (hooks_.decodeSplashAhead && !opt_.headless && !opt_.startArcade && sdlImage_) {
        std::string quiet;
        firstDir = findAssetDir(opt_.assetDir, quiet);
        if (!firstDir.empty()) {
            std::vector<std::string> paths;
            for (const std::string& name : SplashLayer::pictureFiles())
                paths.push_back(firstDir + "/" + name);
            firstPictures_ = std::make_unique<FirstPictures>();
            firstPictures_->start(std::move(paths));
        }
    }
    // A display first, so that a player who started the game from a menu sees what is wrong.
    if (!opt_.headless) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            fail(std::string("no display: cannot open a window (") + SDL_GetError() +
                 "). Use --headless to run without one.");
            return false;
        }
        sdlVideo_ = true;
        if (isInvisibleDriver(SDL_GetCurrentVideoDriver())) {
            const char* display = std::getenv("DISPLAY");
            fail(std::string("no display: cannot open a window (DISPLAY is ") +
                 (display && *display ? std::string("'") + display + "'" : std::string("not set")) +
                 ", WAYLAND_DISPLAY is " + (std::getenv("WAYLAND_DISPLAY") ? "set" : "not set") +
                 "). Use --headless to run without one.");
            return false;
        }
        if (hooks_.controllersAtStart)
            SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER); // no controller support is no matter
    } else {
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
    const std::string assetDir = findAssetDir(opt_.assetDir, error);
    if (assetDir.empty()) {
        failVisibly(error);
        return false;
    }
    const std::string dataDir = prepareDataDir(opt_.dataDir, error);
    if (dataDir.empty()) {
        failVisibly(error);
        return false;
    }
    if (!error.empty()) fail(error + "; progress is not being saved");
    // Two games on one directory would each replace the other's saves. The second one stops
    // here, before it reads anything. A directory that is there but cannot be locked is not
    // played on unguarded either; one that could not be made holds no saves to guard.
    bool inUse = false;
    if (!dataLock_.acquire(dataDir, &error, &inUse)) {
        if (inUse) {
            failVisibly(error + "; quit the other one first, or give this one its own --data-dir");
            return false;
        }
        if (moth::pathKind(dataDir) != moth::PathKind::Missing) {
            failVisibly(error + "; saves are not written without it (give the game a data "
                                "directory it can read, or another one with --data-dir)");
            return false;
        }
    }

    timing_.phase("sdl");

    const AppDelegate::SurfaceRequest surface = AppDelegate::surfaceRequest();
    moth::WindowRequest req;
    req.title = kWindowTitle;
    if (opt_.size) {
        req.width = opt_.size->first;
        req.height = opt_.size->second;
    } else if (opt_.scale || opt_.headless) {
        req.width = 320 * opt_.scale.value_or(kHeadlessScale);
        req.height = 480 * opt_.scale.value_or(kHeadlessScale);
    } else {
        req.width = 2; // the shape: as large as the screen holds
        req.height = 3;
        req.fitDisplay = true;
    }
    if (hooks_.canvasSize) {
        hooks_.canvasSize(req.width, req.height); // the page has laid it out already
        req.fitDisplay = false;
    }
    req.fullscreen = opt_.fullscreen && !opt_.headless;
    req.offscreen = opt_.headless;
    if (hooks_.windowForGame && !opt_.headless) {
        // Where the player left the window last time, brought onto the screens present; a
        // size asked for on the command line wins over it.
        req.minWidth = WindowPlacement::kMinWidth;
        req.minHeight = WindowPlacement::kMinHeight;
        placementFile_ = dataDir + "/window.txt";
        WindowPlacement last;
        if (WindowPlacement::read(placementFile_, last)) {
            std::vector<ScreenArea> screens;
            for (const SDL_Rect& r : moth::SdlWindow::usableAreas())
                screens.push_back({r.x, r.y, r.w, r.h});
            if (last.clampTo(screens)) {
                placement_ = last;
                placementKnown_ = true;
                if (!opt_.scale) {
                    req.placed = true;
                    req.x = last.x;
                    req.y = last.y;
                    req.width = last.w;
                    req.height = last.h;
                }
                req.fullscreen = req.fullscreen || last.fullscreen;
            }
        }
    }
    req.red = surface.red;
    req.green = surface.green;
    req.blue = surface.blue;
    req.alpha = surface.alpha;
    req.depth = surface.depth;
    req.stencil = surface.stencil;
    window_ = std::make_unique<moth::SdlWindow>();
    if (!window_->create(req, error)) {
        failVisibly(error);
        return false;
    }
    renderer_ = std::make_unique<moth::SdlRenderer>(window_->renderer());
    renderer_->setPresentOnEnd(!opt_.headless);
    // A stopped game's window can still be repainted; a canvas keeps showing its last frame
    // by itself, and drawing through a kept copy would only double every frame's fill.
    renderer_->setKeepFrame(hooks_.keepFrame && !opt_.headless);
    // Headless, a picture is decoded only when a screenshot or the background draws it.
    renderer_->setDecodeAhead(!opt_.headless);
    timing_.phase("window");

    // Clock: the OS; or a virtual one from --epoch (default: now) that moves in whole steps,
    // headless and while recording, so that a replay sees the very same times.
    bool virtualTime = opt_.headless || !opt_.recordFile.empty();
    if (hooks_.epochMeansVirtualTime && opt_.epoch) virtualTime = true; // a test page's date
    if (virtualTime) {
        const double epoch = opt_.epoch ? *opt_.epoch : moth::SdlClock().wallSeconds();
        opt_.epoch = epoch;
        auto vc = std::make_unique<moth::VirtualClock>(epoch);
        virtualClock_ = vc.get();
        clock_ = std::move(vc);
    } else {
        clock_ = std::make_unique<moth::SdlClock>();
    }

    // Audio resolves names through the engine's search path, which exists once engine_ does.
    audio_ = std::make_unique<Player>(
        [this](const std::string& f) { return engine_ ? engine_->files().fullPathFor(f) : f; },
        !opt_.headless && !opt_.mute);
    moth::Audio* audio = audio_.get();
    if (!opt_.audioLog.empty()) {
        audioLog_ = std::make_unique<LoggingAudio>(*audio_);
        if (!audioLog_->open(opt_.audioLog, error)) {
            fail(error);
            return false;
        }
        audio = audioLog_.get();
    }

    UrlSettings urls;
    urls.loadFromDirectory(hooks_.linksDirectory ? hooks_.linksDirectory() : dataDir);
    DesktopCommands::Opener opener = hooks_.openUrl;
    if (!opener && !opt_.headless) {
        opener = [](const std::string& url) {
            if (SDL_OpenURL(url.c_str()) != 0)
                std::fprintf(stderr, "velmoth: cannot open %s: %s\n", url.c_str(), SDL_GetError());
        };
    }
    commands_ = std::make_unique<DesktopCommands>(std::move(urls), std::move(opener));
    if (!opt_.commandsLog.empty() && !commands_->openLog(opt_.commandsLog, error)) {
        fail(error);
        return false;
    }

    if (!opt_.recordFile.empty()) {
        recordFile_.open(opt_.recordFile, std::ios::trunc | std::ios::binary);
        if (!recordFile_) {
            fail("cannot write the record " + opt_.recordFile);
            return false;
        }
        // A replay needs the same seeds and clock, so a recorded run always has a seed.
        if (!opt_.seed) opt_.seed = std::uint32_t(moth::SdlClock().wallSeconds());
        recordFile_ << "# velmoth " << VELMOTH_VERSION
                    << " session; replay with: velmoth --headless"
                    << " --seed " << *opt_.seed;
        if (opt_.epoch) {
            char e[40];
            std::snprintf(e, sizeof e, "%.17g", *opt_.epoch);
            recordFile_ << " --epoch " << e;
        }
        if (opt_.startArcade) recordFile_ << " --start-arcade " << *opt_.startArcade;
        recordFile_ << " --script FILE\n";
        recordFile_.flush();
    }
    if (opt_.seed) Util::setFixedSeed(*opt_.seed);

    moth::PlatformServices services;
    services.clock = clock_.get();
    services.audio = audio;
    services.commands = commands_.get();
    services.renderer = renderer_.get();
    if (hooks_.windowForGame && !opt_.headless) {
        hostWindow_ = std::make_unique<WindowForGame>(*window_, quit_);
        services.window = hostWindow_.get();
    }
    services.languages = hostLanguages();
    engine_ = std::make_unique<moth::Engine>(services);
    engine_->files().setSearchPaths({assetDir});
    engine_->files().setWritablePath(dataDir);
    if (hooks_.streamsAssets) {
        // The page streams the sheets and sounds in, the title's first: the splash waits for
        // those; a scene change waits before its fade for the pictures its scene shows.
        engine_->files().setArrivals(
            [] { return moth::BrowserFiles::arrivingCount(); },
            [](const std::string& name) { return moth::BrowserFiles::arriving(name); });
        engine_->director().setArrivals(
            [](const std::string& path) { return moth::BrowserFiles::arriving(path); });
        // And a fade holds, covered, while its new scene's sheets go up over frames.
        engine_->director().setComingUp(
            [this](const std::string& path) { return renderer_->comingUp(path); });
    }
    int w = 0, h = 0;
    window_->outputSize(w, h);
    // The folder must hold the set this frame height takes (a site may ship only one): its
    // sheets and its splash picture.
    for (const std::string& name :
         {std::string(Util::sheetName(0, float(h))), Util::imageName("Default.png", float(h))}) {
        if (engine_->files().assetExists(name)) continue;
        failVisibly("no game assets for a " + std::to_string(h) + "-pixel-high frame in " +
                    assetDir + " (" + name + " is missing)");
        return false;
    }
    engine_->director().setFrameSize({float(w), float(h)});
    frameW_ = w;
    frameH_ = h;
    timing_.drawable(w, h);

    timing_.phase("engine");
    taps_ = std::make_unique<moth::TapPath>(engine_->director());
    keys_ = std::make_unique<KeyControls>(engine_->director(), *taps_);
    input_ = std::make_unique<moth::SdlInput>();
    int ww = 0, wh = 0;
    window_->windowSize(ww, wh);
    input_->setWindowSize(ww, wh);

    if (firstPictures_) {
        const std::string name = Util::imageName(SplashLayer::kPicture);
        const std::string path = engine_->files().fullPathFor(name);
        SDL_Surface* picture = firstPictures_->take(firstDir + "/" + name);
        if (!path.empty())
            renderer_->adoptDecoded(path, picture);
        else if (picture)
            SDL_FreeSurface(picture);
        firstPictures_.reset();
    }
    if (hooks_.splashShownSeconds) SplashLayer::setShownBefore(float(hooks_.splashShownSeconds()));
    delegate_ = std::make_unique<AppDelegate>();
    delegate_->applicationDidFinishLaunching();
    timing_.phase("launched");
    if (opt_.startArcade) startArcadeForDebug(*opt_.startArcade);
    const double interval = engine_->director().animationInterval();
    if (interval > 0) dt_ = interval;
    exitCode_ = 0;
    return true;
}

int DesktopApp::run() {
    if (!setUp()) return exitCode_;
    if (opt_.headless)
        loopHeadless();
    else
        loopWindowed();
    finish();
    return exitCode_;
}

bool DesktopApp::start() {
    if (!setUp()) return false;
    stepper_.setStep(dt_);
    return true;
}

bool DesktopApp::liveFrame(double realSeconds) {
    if (quit_) return false;
    pollInput();
    frame(realSeconds);
    return !quit_;
}

std::uint64_t DesktopApp::framesDrawn() const {
    return renderer_ ? renderer_->framesDrawn() : 0;
}

std::size_t DesktopApp::texturesPending() const {
    return renderer_ ? renderer_->texturesPending() : 0;
}

std::string DesktopApp::dumpJson() const {
    return engine_ ? moth::dumpSceneJson(engine_->director()) : std::string("{}");
}

void DesktopApp::setBackground(bool background) {
    ScriptEvent e;
    e.kind = background ? ScriptEvent::Kind::Background : ScriptEvent::Kind::Foreground;
    apply(e);
}

void DesktopApp::resizeView(int width, int height) {
    if (!window_ || width <= 0 || height <= 0) return;
    window_->resize(width, height);
    int ww = 0, wh = 0;
    window_->windowSize(ww, wh);
    input_->setWindowSize(ww, wh);
    // A stopped game still shows its last frame, now at the new size.
    if (!engine_->director().isAnimating()) renderer_->showKeptFrame();
}

void DesktopApp::notePlacement() {
    if (placementFile_.empty() || !window_ || window_->isFullscreen()) return;
    WindowPlacement p;
    if (!window_->placement(p.x, p.y, p.w, p.h) || p.w <= 0 || p.h <= 0) return;
    placement_ = p;
    placementKnown_ = true;
}

void DesktopApp::finish() {
    if (!placementFile_.empty() && window_ && placementKnown_) {
        notePlacement();
        WindowPlacement last = placement_;
        last.fullscreen = window_->isFullscreen();
        if (!last.write(placementFile_))
            std::fprintf(stderr, "velmoth: cannot keep the window's place in %s\n",
                         placementFile_.c_str());
    }
    if (recordFile_) {
        ScriptEvent end;
        end.time = now();
        end.kind = ScriptEvent::Kind::Quit;
        recordFile_ << formatScriptEvent(end) << '\n';
        recordFile_.flush();
    }
}

void DesktopApp::record(const ScriptEvent& e) {
    using K = ScriptEvent::Kind;
    if (!recordFile_ || e.kind == K::Screenshot || e.kind == K::Dump || e.kind == K::Quit) return;
    ScriptEvent r = e;
    r.time = now();
    recordFile_ << formatScriptEvent(r) << '\n';
    recordFile_.flush();
}

void DesktopApp::draw() {
    renderer_->setDesignSize(engine_->director().shownSize());
    if (!timing_.isOpen()) {
        engine_->drawFrame();
        return;
    }
    const double cpu = FrameTiming::threadCpu();
    engine_->drawFrame();
    const moth::Scene* scene = engine_->director().runningScene();
    const bool layer = scene && !scene->children().empty();
    timing_.shown(layer ? scene->children().front()->className() : "none",
                  FrameTiming::threadCpu() - cpu, renderer_->residentBytes(),
                  renderer_->releases());
    timing_.counters(renderer_->residentBytes(), renderer_->copyBytes(), renderer_->copyCount());
    if (renderer_->texturesPending() == 0)
        timing_.ready(renderer_->textureCount(), renderer_->residentBytes());
}

bool DesktopApp::screenshot(const std::string& path, std::string& error) {
    // Drawn now and read: exactly the frame the window shows at this time. While the loop is
    // stopped the window keeps (and shows again) the frame drawn on the way out.
    renderer_->setPresentOnEnd(false);
    if (engine_->director().isAnimating()) draw();
    const bool ok = renderer_->savePng(path, error);
    renderer_->setPresentOnEnd(!opt_.headless);
    return ok;
}

bool DesktopApp::apply(const ScriptEvent& e) {
    using K = ScriptEvent::Kind;
    moth::Director& director = engine_->director();
    const std::string where =
        e.line > 0 ? "script " + opt_.scriptFile + " line " + std::to_string(e.line) + ": " : "";
    switch (e.kind) {
    case K::Tap:
        taps_->tap(e.point);
        break;
    case K::Down:
    case K::Move:
    case K::Up: {
        const moth::TouchPhase phase = e.kind == K::Down   ? moth::TouchPhase::Began
                                       : e.kind == K::Move ? moth::TouchPhase::Moved
                                                           : moth::TouchPhase::Ended;
        // A touch held on a direction button repeats it; then its release is taken there.
        if (keys_->touch(phase, e.point, now())) director.queueTouch(phase, e.point);
        break;
    }
    case K::TapFrame: {
        const std::size_t n = taps_->tapFrame(e.arg);
        if (n != 1) {
            fail(where + "tap-frame " + e.arg + ": " +
                 (n == 0 ? std::string("no visible, touchable button shows it")
                         : std::to_string(n) + " visible buttons show it; the tap needs one"));
            return false;
        }
        break;
    }
    case K::Key:
        keys_->keyDown(e.key, now());
        keys_->keyUp(e.key);
        break;
    case K::KeyDown:
        keys_->keyDown(e.key, now());
        break;
    case K::KeyUp:
        keys_->keyUp(e.key);
        break;
    case K::Background:
        if (background_) return true;
        background_ = true;
        if (opt_.headless && director.isAnimating()) draw(); // what the window keeps showing
        delegate_->applicationDidEnterBackground();
        break;
    case K::Foreground:
        if (!background_) return true;
        background_ = false;
        delegate_->applicationWillEnterForeground();
        break;
    case K::Screenshot: {
        std::string error;
        if (!screenshot(e.arg, error)) {
            fail(where + "screenshot: " + error);
            return false;
        }
        break;
    }
    case K::Dump: {
        std::ofstream out(e.arg, std::ios::trunc | std::ios::binary);
        out << moth::dumpSceneJson(director) << '\n';
        if (!out.flush()) {
            fail(where + "dump: cannot write " + e.arg);
            return false;
        }
        break;
    }
    case K::Quit:
        quit_ = true;
        break;
    }
    record(e);
    return true;
}

void DesktopApp::runDueScriptEvents() {
    while (!quit_ && nextEvent_ < script_.size() &&
           script_[nextEvent_].time <= now() + kTimeSlack) {
        if (!apply(script_[nextEvent_++])) {
            exitCode_ = 1;
            quit_ = true;
        }
    }
    // A page plays on once its script has run: the test that gave it reads the page then.
    if (hooks_.endsWithScript && hasScript_ && nextEvent_ == script_.size()) quit_ = true;
}

void DesktopApp::tick() {
    runDueScriptEvents();
    if (quit_) return;
    if (virtualClock_) virtualClock_->advance(dt_);
    engine_->director().step(float(dt_));
    taps_->afterStep();
    ++ticks_;
    keys_->afterStep(now());
}

void DesktopApp::followFrameSize() {
    int w = 0, h = 0;
    window_->outputSize(w, h);
    if (w > 0 && h > 0 && (w != frameW_ || h != frameH_)) {
        frameW_ = w;
        frameH_ = h;
        engine_->director().setFrameSize({float(w), float(h)});
        // The other sheets decode on the renderer's workers while these stay on screen.
        Util::prepareSheetsFor(float(h));
        sheetsPending_ = true;
    }
    // Switched between two frames once every picture is on the card: no frame waits.
    if (sheetsPending_ && renderer_->texturesPending() == 0) {
        Util::useSheetsFor(float(frameH_));
        sheetsPending_ = false;
    }
}

void DesktopApp::failVisibly(const std::string& msg) {
    fail(msg);
    if (hooks_.showStartFailure) {
        // The page's own: SDL's message box there is the browser's alert(), which stops the
        // page until someone answers.
        hooks_.showStartFailure(msg);
        return;
    }
    if (sdlVideo_ && !opt_.headless) {
        std::signal(SIGTERM, endAtOnce);
        std::signal(SIGINT, endAtOnce);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kWindowTitle, msg.c_str(),
                                 window_ ? window_->window() : nullptr);
    }
}

void DesktopApp::loopHeadless() {
    while (!quit_ && !gInterrupted) tick();
}

void DesktopApp::pollInput() {
    SDL_Event ev;
    input_->setDesignSize(engine_->director().shownSize());
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_EXPOSED &&
            !engine_->director().isAnimating())
            renderer_->showKeptFrame(); // the game stands still; its last frame stays
        inputEvents_.clear();
        input_->translate(ev, inputEvents_);
        for (const moth::InputEvent& in : inputEvents_) {
            ScriptEvent e;
            using IK = moth::InputEvent::Kind;
            using K = ScriptEvent::Kind;
            switch (in.kind) {
            case IK::Down:
                e.kind = K::Down;
                break;
            case IK::Move:
                e.kind = K::Move;
                break;
            case IK::Up:
                e.kind = K::Up;
                break;
            case IK::KeyDown:
                e.kind = K::KeyDown;
                break;
            case IK::KeyUp:
                e.kind = K::KeyUp;
                break;
            case IK::Background:
                e.kind = K::Background;
                break;
            case IK::Foreground:
                e.kind = K::Foreground;
                break;
            case IK::Quit:
                e.kind = K::Quit;
                break;
            case IK::ToggleFullscreen:
                window_->toggleFullscreen();
                continue;
            case IK::QuitAsked:
                // Where the game may quit (a window of its own): a run in progress pauses first.
                if (hostWindow_ && delegate_->applicationShouldQuit()) quit_ = true;
                continue;
            }
            e.point = in.point;
            e.key = in.key;
            apply(e);
        }
    }
}

int DesktopApp::frame(double realSeconds) {
    if (renderer_) renderer_->noteFrameStart(); // uploads fit in what the steps leave
    audio_->takeArrivals(); // sounds that were still streaming in (the browser page)
    const int due = stepper_.due(realSeconds);
    int steps = 0;
    while (steps < due && !quit_) {
        tick();
        ++steps;
    }
    if (steps > 0 && engine_->director().isAnimating()) {
        followFrameSize();
        draw();
    }
    return steps;
}

void DesktopApp::loopWindowed() {
    const moth::SdlClock pacer; // real time, whatever clock the game reads
    stepper_.setStep(dt_);
    stepper_.start(pacer.monotonicSeconds());
    // The first frame is shown at once (the world at time zero), not one step later.
    if (engine_->director().isAnimating()) draw();
    // Controllers after the first frame: their scan is not worth a later first frame, and the
    // ones plugged in already arrive as events all the same. No controller support is no matter.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    while (!quit_) {
        if (!engine_->director().isAnimating()) SDL_WaitEventTimeout(nullptr, 10);
        window_->refineFit();
        pollInput();
        notePlacement();
        if (frame(pacer.monotonicSeconds()) == 0) SDL_Delay(1);
    }
}
