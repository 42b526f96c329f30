// Pictures in the browser build: the page has the browser decode every PNG of the set in use
// off the main thread while the game loads (wasm has no worker threads here), and a texture is
// then one upload of those pixels, short enough to do between two frames.
#pragma once

#include <SDL.h>

#include <string>

namespace moth {

class BrowserImages {
public:
    // Asks the page to decode the file (again) unless it has it or is on it.
    static void request(const std::string& path);
    // Whether the page holds decoded pixels for this file (always false off the browser).
    static bool ready(const std::string& path);
    // A texture of the page's decoded pixels, which the page then lets go; null when it has
    // none or the upload failed (the caller decodes the file itself then).
    static SDL_Texture* upload(SDL_Renderer* renderer, const std::string& path);
};

} // namespace moth
