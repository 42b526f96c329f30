// Pictures in the browser build: the page has the browser decode every PNG of the set in use
// off the main thread while the game loads (wasm has no worker threads here) and cut into
// bands of rows, so a texture goes up a band at a time across frames.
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
    // How many bands the page cut the decoded picture into (0 when it has none).
    static int bands(const std::string& path);
    // A texture of the page's decoded pixels, which the page then lets go; null when it has
    // none or the upload failed (the caller decodes the file itself then).
    static SDL_Texture* upload(SDL_Renderer* renderer, const std::string& path);
    // The same in steps: an empty texture of the picture's size (null when the page has none),
    // then its bands one by one. uploadBand() says 1 while bands are left, 0 once the last is
    // up (the page lets the picture go), -1 when the upload failed.
    static SDL_Texture* createTexture(SDL_Renderer* renderer, const std::string& path);
    static int uploadBand(SDL_Texture* texture, const std::string& path, int band);
};

} // namespace moth
