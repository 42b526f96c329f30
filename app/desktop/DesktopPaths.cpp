// Asset and data directories.
#include "DesktopPaths.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Picks the folder the game reads its assets from and the folder it writes to. findAssetDir()
// takes a folder only when missingAsset() finds in it each name listed by requiredAssets(), and
// turns to defaultAssetDirs() only when no folder was requested. Reasons for failure go into
// `error`.
bool isDir(const std::string& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// The first required file the folder lacks; "" when it has them all.
std::string missingAsset(const std::string& dir) {
    std::error_code ec;
    for (const std::string& name : requiredAssets())
        if (!fs::is_regular_file(fs::path(dir) / name, ec)) return name;
    return {};
}

} // namespace

const std::vector<std::string>& requiredAssets() {
    // Either picture set will do here: the one in use is checked once the frame height is known.
    static const std::vector<std::string> names = {"score.fnt", "LevelList.plist"};
    return names;
}

std::vector<std::string> defaultAssetDirs() {
    std::vector<std::string> dirs;
    if (char* base = SDL_GetBasePath()) {
        // With the binary in /opt/bin/, this gives /opt/share/velmoth/assets.
        dirs.push_back(
            fs::path(base).append("../share/velmoth/assets").lexically_normal().string());
        // SDL hands this string over to the caller; the path above already holds its own copy.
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
        // A requested folder that fails a check ends the search with an error, so a mistyped name
        // does not silently start the game on a default folder.
        if (!isDir(requested)) {
            error = "asset directory not found: " + requested;
            return {};
        }
        const std::string missing = missingAsset(requested);
        if (missing.empty()) return fs::absolute(requested, ec).lexically_normal().string();
        error = "no game assets in " + requested + " (" + missing +
                " is missing); --assets takes the folder the build baked, such as build/assets";
        return {};
    }
    const std::vector<std::string> tried = defaultAssetDirs();
    // The first complete folder wins, so the order of defaultAssetDirs() decides between several.
    for (const std::string& d : tried)
        if (isDir(d) && missingAsset(d).empty()) return d;
    error = "no game assets found; tried";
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
        // Copied before SDL's buffer is freed.
        std::string dir = pref;
        SDL_free(pref);
        return dir;
    }
    std::error_code ec;
    // A folder that already exists is no error here; the isDir() test below decides, and `ec` only
    // adds the system's reason.
    fs::create_directories(requested, ec);
    if (!isDir(requested))
        error = "cannot create the data directory " + requested +
                (ec ? ": " + ec.message() : std::string());
    return requested;
}
