// The process-wide engine context: the director, resource caches, the store and the platform
// services. A backend creates one Engine and keeps it for the life of the run; tests make one
// per test (headless), which installs itself as the current engine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Clock.h"
#include "engine/platform/CommandChannel.h"
#include "engine/platform/HostWindow.h"
#include "engine/platform/Renderer.h"
#include "engine/resources/BitmapFont.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/Store.h"
#include "engine/resources/Texture.h"

namespace moth {

struct PlatformServices {
    Clock* clock = nullptr;
    Audio* audio = nullptr;
    CommandChannel* commands = nullptr;
    Renderer* renderer = nullptr; // may be null (nothing is drawn)
    HostWindow* window = nullptr; // may be null (no fullscreen, no quitting from the game)
    // Called when the start-up code creates the view (the backend opens its window here).
    std::function<void(const std::string& name)> onCreateView;
    // The languages the user's system asks for, best first, as it names them ("ja-JP",
    // "en_GB.UTF-8"); empty when it names none.
    std::vector<std::string> languages;
};

class Engine {
public:
    explicit Engine(PlatformServices services);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The current engine; there must be one.
    static Engine& current();
    static bool exists();

    Director& director() { return director_; }
    FileUtils& files() { return files_; }
    TextureCache& textures() { return textures_; }
    SpriteFrameCache& frames() { return frames_; }
    FontCache& fonts() { return fonts_; }
    // Opened on first use at writablePath() + "store.plist".
    Store& store();

    Clock& clock() { return *services_.clock; }
    bool hasClock() const { return services_.clock != nullptr; }
    // Tells this engine from every other one of the process, even one at the same address.
    std::uint64_t serial() const { return serial_; }
    Audio& audio() { return *services_.audio; }
    CommandChannel& commands() { return *services_.commands; }
    Renderer* renderer() { return services_.renderer; }
    HostWindow* window() { return services_.window; }
    // Set by a host whose window comes after the engine.
    void setWindow(HostWindow* window) { services_.window = window; }
    const std::vector<std::string>& preferredLanguages() const { return services_.languages; }

    // Draws the running scene through the renderer, if there is one.
    void drawFrame();

    // The view the game draws into. Start-up creates it once, if the host has not already.
    bool hasView() const { return hasView_; }
    void createView(const std::string& name);
    const std::string& viewName() const { return viewName_; }

private:
    PlatformServices services_;
    FileUtils files_;
    TextureCache textures_;
    SpriteFrameCache frames_;
    FontCache fonts_;
    std::unique_ptr<Store> store_;
    bool hasView_ = false;
    std::string viewName_;
    std::uint64_t serial_;
    Director director_; // last: its scenes are destroyed before the caches they use
};

inline Engine& engine() {
    return Engine::current();
}

} // namespace moth
