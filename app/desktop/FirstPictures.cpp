// Decoding of the first screen's pictures beside SDL's start-up.
#include "FirstPictures.h"

#include "engine/backends/sdl/SdlRenderer.h"

FirstPictures::~FirstPictures() {
    finish();
    for (auto& [path, surface] : pictures_)
        if (surface) SDL_FreeSurface(surface);
}

void FirstPictures::start(std::vector<std::string> paths) {
    finish();
    pictures_.clear();
    for (std::string& p : paths) pictures_.emplace_back(std::move(p), nullptr);
    // The thread writes only the surfaces, and nothing reads them before it is joined.
    thread_ = std::thread([this] {
        for (auto& [path, surface] : pictures_) surface = moth::SdlRenderer::decodeFile(path);
        SDL_TLSCleanup(); // SDL keeps per-thread state (its error text) for threads it did not
                          // start
    });
}

void FirstPictures::finish() {
    if (thread_.joinable()) thread_.join();
}

SDL_Surface* FirstPictures::take(const std::string& path) {
    finish();
    for (auto& [p, surface] : pictures_)
        if (p == path) return std::exchange(surface, nullptr);
    return nullptr;
}
