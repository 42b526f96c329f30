// The engine context: the current-engine pointer, the lazily opened store and frame drawing.
#include "engine/core/Engine.h"

#include <cstdio>
#include <cstdlib>

namespace moth {

namespace {
Engine* currentEngine = nullptr;
} // namespace

Engine::Engine(PlatformServices services) : services_(std::move(services)) {
    static std::uint64_t engines = 0;
    serial_ = ++engines;
    // The caches find their files through this engine's search path.
    textures_.bind(&files_);
    textures_.bindRenderer(services_.renderer);
    frames_.bind(&files_, &textures_);
    fonts_.bind(&files_, &textures_);
    currentEngine = this;
}

Engine::~Engine() {
    // Scenes go first, while the caches and the director's managers they use still exist.
    director_.shutdown();
    if (currentEngine == this) currentEngine = nullptr;
}

Engine& Engine::current() {
    if (!currentEngine) {
        std::fputs("moth: no engine has been created\n", stderr);
        std::abort();
    }
    return *currentEngine;
}

bool Engine::exists() {
    return currentEngine != nullptr;
}

Store& Engine::store() {
    if (!store_) store_ = std::make_unique<Store>(files_.writablePath() + "store.plist");
    return *store_;
}

void Engine::drawFrame() {
    if (services_.renderer) director_.draw(*services_.renderer);
}

void Engine::createView(const std::string& name) {
    viewName_ = name;
    hasView_ = true;
    if (services_.onCreateView) services_.onCreateView(name);
}

} // namespace moth
