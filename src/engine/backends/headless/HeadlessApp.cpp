// The headless application: an engine on recording services, stepped exactly as a test asks.
#include <cmath>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Menu.h"

namespace moth {

namespace {
constexpr double kStep = 1.0 / 60.0;
}

HeadlessApp::HeadlessApp(const std::string& assetDir, const std::string& writableDir,
                         double epochSeconds, std::vector<std::string> languages)
    : clock(epochSeconds) {
    PlatformServices services;
    services.languages = std::move(languages);
    // The services hold plain pointers to this object's own members, so they must outlive the
    // engine.
    services.clock = &clock;
    services.audio = &audio;
    services.commands = &commands;
    services.renderer = &renderer;
    engine_ = std::make_unique<Engine>(services);
    engine_->files().setSearchPaths({assetDir});
    engine_->files().setWritablePath(writableDir);
    Director& d = engine_->director();
    d.setDesignResolution({320, 480});
    d.setFrameSize({320, 480});
    d.setAnimationInterval(kStep);
}

// Members are destroyed in reverse order of declaration: engine_ goes before the clock and
// recorders it points to. Keep it declared after them.
HeadlessApp::~HeadlessApp() = default;

void HeadlessApp::advance(double seconds) {
    // The negated test also turns away NaN; infinity would have no valid step count.
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
    carry_ += seconds;
    // The small slack makes advance(1.0) sixty steps despite 1/60 not being exact in binary.
    const auto steps = static_cast<long long>(std::floor(carry_ / kStep + 1e-6));
    // The unused part of a step waits for the next call: advance(0.025) is 1.5 steps, so it runs
    // one, and a second such call runs two. The slack can round up to a step not quite reached,
    // hence the clamp at zero.
    carry_ = std::max(0.0, carry_ - static_cast<double>(steps) * kStep);
    for (long long i = 0; i < steps; ++i) stepOnce();
}

void HeadlessApp::stepOnce() {
    // The wall clock runs on while the game is paused or in the background.
    clock.advance(kStep);
    engine_->director().step(static_cast<float>(kStep));
    if (drawEveryFrame) engine_->drawFrame();
}

// Steps directly, so a tap takes 1/30 s of game time and leaves the fraction carried by advance()
// alone.
void HeadlessApp::tap(Vec2 point) {
    touchDown(point);
    stepOnce();
    touchUp(point);
    stepOnce();
}

void HeadlessApp::touchDown(Vec2 p) {
    engine_->director().queueTouch(TouchPhase::Began, p);
}
void HeadlessApp::touchMove(Vec2 p) {
    engine_->director().queueTouch(TouchPhase::Moved, p);
}
void HeadlessApp::touchUp(Vec2 p) {
    engine_->director().queueTouch(TouchPhase::Ended, p);
}

std::vector<MenuItem*> HeadlessApp::findMenuItems(const std::string& name) const {
    Scene* scene = engine_->director().runningScene();
    if (!scene) return {};
    return findTouchableMenuItems(scene, name);
}

bool HeadlessApp::tapFrame(const std::string& name) {
    std::vector<MenuItem*> items = findMenuItems(name);
    // An absent or ambiguous name returns before any step, so time does not move.
    if (items.size() != 1) return false;
    const Size s = items.front()->contentSize();
    // Half the size is the centre in the item's own space, (50, 20) for a 100 x 40 item; touches
    // need it in world space.
    tap(items.front()->convertToWorldSpace({s.width / 2, s.height / 2}));
    return true;
}

} // namespace moth
