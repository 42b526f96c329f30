// Asset and data directories.
#include "DesktopPaths.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool isDir(const std::string& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

} // namespace

std::vector<std::string> defaultAssetDirs() {
    std::vector<std::string> dirs;
    if (char* base = SDL_GetBasePath()) {
        dirs.push_back(
            fs::path(base).append("../share/velmoth/assets").lexically_normal().string());
        SDL_free(base);
    }
#ifdef VELMOTH_BUILD_ASSET_DIR
    dirs.push_back(VELMOTH_BUILD_ASSET_DIR);
#endif
#ifdef VELMOTH_INSTALL_ASSET_DIR
    dirs.push_back(VELMOTH_INSTALL_ASSET_DIR);
#endif
    return dirs;
}

std::string findAssetDir(const std::string& requested, std::string& error) {
    if (!requested.empty()) {
        // Absolute, so asset paths built from it never depend on being resolved only once.
        std::error_code ec;
        if (isDir(requested)) return fs::absolute(requested, ec).lexically_normal().string();
        error = "asset directory not found: " + requested;
        return {};
    }
    const std::vector<std::string> tried = defaultAssetDirs();
    for (const std::string& d : tried)
        if (isDir(d)) return d;
    error = "no asset directory found; tried";
    for (const std::string& d : tried) error += " " + d;
    error += " (name one with --assets DIR)";
    return {};
}

std::string prepareDataDir(const std::string& requested, std::string& error) {
    if (requested.empty()) {
        char* pref = SDL_GetPrefPath("", "velmoth"); // creates it
        if (!pref) {
            error = std::string("no data directory: ") + SDL_GetError() +
                    " (name one with --data-dir DIR)";
            return {};
        }
        std::string dir = pref;
        SDL_free(pref);
        return dir;
    }
    std::error_code ec;
    fs::create_directories(requested, ec);
    if (!isDir(requested)) {
        error = "cannot create the data directory " + requested +
                (ec ? ": " + ec.message() : std::string());
        return {};
    }
    return requested;
}
