// Window or offscreen surface, and the renderer that draws on it.
#include "engine/backends/sdl/SdlWindow.h"

#include <algorithm>

namespace moth {

namespace {
// Room left for a title bar until the window manager says how tall its frame is.
constexpr int kTitleBarGuess = 40;
// How long a shown window's frame is waited for (in ms of frames drawn meanwhile).
constexpr Uint64 kFrameWaitMs = 3000;
// A display that gives no size gets a window of the shape this many times over.
constexpr int kUnknownDisplayScale = 320;
} // namespace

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
    // The page decides the drawn pixels (the ratio held in one place, the page's layout) and
    // the box they show in; the browser window's own size is none of SDL's business.
    Uint32 flags = 0;
#else
    Uint32 flags = SDL_WINDOW_RESIZABLE;
#endif
    int w = r.width, h = r.height;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (r.placed) {
        x = r.x;
        y = r.y;
    } else if (r.fitDisplay) {
        // A first guess that leaves room for a title bar; corrected once the frame is known.
        flags |= SDL_WINDOW_HIDDEN;
        w = r.width * kUnknownDisplayScale;
        h = r.height * kUnknownDisplayScale;
        SDL_Rect usable{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
            largestFit(usable.w, usable.h - kTitleBarGuess, r.width, r.height, w, h);
    }
    window_ = SDL_CreateWindow(r.title.c_str(), x, y, w, h, flags);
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
    if (r.minWidth > 0 && r.minHeight > 0) {
        SDL_Rect usable{0, 0, 0, 0};
        int mw = r.minWidth, mh = r.minHeight;
        if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &usable) ==
                0 &&
            usable.w > 0 && usable.h > 0) {
            mw = std::min(mw, usable.w);
            mh = std::min(mh, usable.h);
        }
        SDL_SetWindowMinimumSize(window_, mw, mh);
    }
    // Shown and fitted once the renderer is made: SDL may make the window again for it.
    if (r.fitDisplay && !r.placed) fitToDisplay(r.width, r.height, r.fullscreen);
    if (r.fullscreen) enterFullscreen();
    return true;
}

void SdlWindow::largestFit(int availW, int availH, int shapeW, int shapeH, int& w, int& h) {
    int n = 1;
    if (shapeW > 0 && shapeH > 0) n = std::max(1, std::min(availW / shapeW, availH / shapeH));
    w = n * std::max(shapeW, 1);
    h = n * std::max(shapeH, 1);
}

void SdlWindow::fitToDisplay(int shapeW, int shapeH, bool fullscreen) {
    fitShapeW_ = shapeW;
    fitShapeH_ = shapeH;
    // Placed with the guessed frame and shown at once: the first frame need not wait for the
    // window manager. refineFit() corrects the size once the real frame is known; without a
    // window manager that never happens, and the guess stands. Fullscreen has no frame.
    place(fullscreen ? 0 : kTitleBarGuess, 0, 0, 0);
    SDL_ShowWindow(window_);
    fitPending_ = !fullscreen && !isFullscreen();
    fitSince_ = SDL_GetTicks64();
}

bool SdlWindow::place(int top, int left, int bottom, int right) {
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return false; // no size to fit: the window keeps the size it was made with
    int w = 0, h = 0;
    largestFit(usable.w - left - right, usable.h - top - bottom, fitShapeW_, fitShapeH_, w, h);
    int cw = 0, ch = 0;
    SDL_GetWindowSize(window_, &cw, &ch);
    if (cw != w || ch != h) SDL_SetWindowSize(window_, w, h);
    // Centred in the usable area, frame and all; SDL places the client area, inside the frame.
    const int x = usable.x + left + std::max(0, (usable.w - left - right - w) / 2);
    const int y = usable.y + top + std::max(0, (usable.h - top - bottom - h) / 2);
    SDL_SetWindowPosition(window_, x, y);
    fitW_ = w;
    fitH_ = h;
    return true;
}

void SdlWindow::refineFit() {
    if (window_) checkFullscreenTaken();
    if (!fitPending_ || !window_) return;
    int cw = 0, ch = 0;
    SDL_GetWindowSize(window_, &cw, &ch);
    // A player who resized or went fullscreen meanwhile has the last word.
    if (isFullscreen() || cw != fitW_ || ch != fitH_ ||
        SDL_GetTicks64() - fitSince_ > kFrameWaitMs) {
        fitPending_ = false;
        return;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 ||
        top + left + bottom + right == 0)
        return; // not framed yet
    fitPending_ = false;
    place(top, left, bottom, right);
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
    return window_ && (covering_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0);
}

void SdlWindow::enterFullscreen() {
    if (!window_) return;
    // The place to come back to when fullscreen ends, before the move to the corner.
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    fullscreenAsked_ = true;
    fullscreenSince_ = SDL_GetTicks64();
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) == 0)
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlWindow::toggleFullscreen() {
    if (!window_) return;
    if (!isFullscreen()) {
        enterFullscreen();
        return;
    }
    fullscreenAsked_ = false;
    if (covering_) {
        covering_ = false;
        SDL_SetWindowBordered(window_, SDL_TRUE);
        if (windowedW_ > 0 && windowedH_ > 0) SDL_SetWindowSize(window_, windowedW_, windowedH_);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
    }
    SDL_SetWindowPosition(window_, windowedX_, windowedY_);
}

void SdlWindow::checkFullscreenTaken() {
    // A window manager takes a fullscreen request within a few frames.
    constexpr Uint64 kAnswerMs = 400;
    if (!fullscreenAsked_ || SDL_GetTicks64() - fullscreenSince_ < kAnswerMs) return;
    fullscreenAsked_ = false;
    if (covering_ || !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) return;
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) return;
    int w = 0, h = 0;
    outputSize(w, h);
    if (w >= bounds.w && h >= bounds.h) return; // it filled the display
    // Nobody made it fullscreen: cover the display as a borderless window instead.
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    covering_ = true;
}

bool SdlWindow::placement(int& x, int& y, int& w, int& h) const {
    if (!window_) return false;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    return true;
}

std::vector<SDL_Rect> SdlWindow::usableAreas() {
    std::vector<SDL_Rect> out;
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect r{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) out.push_back(r);
    }
    return out;
}

} // namespace moth
