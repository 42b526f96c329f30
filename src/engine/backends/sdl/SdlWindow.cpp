// Window or offscreen surface, and the renderer that draws on it.
#include "engine/backends/sdl/SdlWindow.h"

namespace moth {

SdlWindow::~SdlWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
}

bool SdlWindow::create(const WindowRequest& r, std::string& error) {
    if (r.offscreen) {
        surface_ =
            SDL_CreateRGBSurfaceWithFormat(0, r.width, r.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) {
            error = std::string("cannot make an offscreen surface: ") + SDL_GetError();
            return false;
        }
        return true;
    }

    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, r.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, r.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, r.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, r.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, r.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, r.stencil);

#ifdef __EMSCRIPTEN__
    // The page sizes the canvas (in CSS pixels, drawn at the device's pixel ratio); the
    // browser window's own size is none of SDL's business.
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
#else
    Uint32 flags = SDL_WINDOW_RESIZABLE;
#endif
    if (r.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(r.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               r.width, r.height, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // SDL's software renderer draws on the window's surface, which SDL by default backs with
    // an OpenGL texture: a GL context made (about 90 ms under Mesa) only to copy a bitmap.
    // Asked for software, the window's own framebuffer serves (a user's hint still wins).
    if (const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        driver && SDL_strcasecmp(driver, "software") == 0)
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
#ifdef __EMSCRIPTEN__
    // The browser's animation frames pace the loop already.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
#else
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
#endif
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) {
        error = std::string("cannot make a renderer: ") + SDL_GetError();
        return false;
    }
    return true;
}

void SdlWindow::resize(int w, int h) {
    if (window_) SDL_SetWindowSize(window_, w, h);
}

void SdlWindow::windowSize(int& w, int& h) const {
    if (window_) {
        SDL_GetWindowSize(window_, &w, &h);
    } else {
        outputSize(w, h);
    }
}

void SdlWindow::outputSize(int& w, int& h) const {
    w = h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
}

bool SdlWindow::isFullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlWindow::toggleFullscreen() {
    if (!window_) return;
    SDL_SetWindowFullscreen(window_, isFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

} // namespace moth
