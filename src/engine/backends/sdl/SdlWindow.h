// The drawing surface: a window with SDL's 2D renderer, or (headless) an offscreen surface of
// the same pixel size drawn by SDL's software renderer. Fullscreen toggles on the desktop.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace moth {

struct WindowRequest {
    std::string title;
    int width = 640, height = 960; // pixels
    // When set, width x height is only the shape: the window is the largest of that shape
    // whose frame (title bar and borders included) fits the display's usable area.
    bool fitDisplay = false;
    bool fullscreen = false;
    bool offscreen = false;
    // A place to open at (a window brought back where it was): width x height at (x, y),
    // in place of the fit.
    bool placed = false;
    int x = 0, y = 0;
    // The smallest the player may make the window (0: no limit); never more than the screen.
    int minWidth = 0, minHeight = 0;
    // Asked of the GL context when SDL renders through OpenGL.
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Needs SDL's video subsystem unless offscreen. False with a reason on failure.
    bool create(const WindowRequest& request, std::string& error);

    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; } // null when offscreen
    bool isOffscreen() const { return surface_ != nullptr; }

    // Size in the units of mouse events (window coordinates).
    void windowSize(int& w, int& h) const;
    // Size of what is drawn, in pixels.
    void outputSize(int& w, int& h) const;

    // A new size in window coordinates (the browser's page changes its canvas this way).
    void resize(int w, int h);

    // A window fitted to the display is shown at once with a guessed frame; called every
    // frame, this resizes it once the window manager has said how large its frame is.
    void refineFit();

    bool isFullscreen() const;
    void toggleFullscreen();
    // The client area's place and size on the desktop (window units); false offscreen.
    bool placement(int& x, int& y, int& w, int& h) const;
    // The usable area of every display present.
    static std::vector<SDL_Rect> usableAreas();

    // The largest whole multiple of shapeW x shapeH within availW x availH (at least one).
    static void largestFit(int availW, int availH, int shapeW, int shapeH, int& w, int& h);

private:
    void fitToDisplay(int shapeW, int shapeH, bool fullscreen);
    // Goes fullscreen from the display's own corner: a window manager's frame has no part in
    // where a fullscreen picture starts (without one, the guessed frame would offset it).
    void enterFullscreen();
    // Sizes and centres the window for a frame of these sizes; false without a display size.
    bool place(int top, int left, int bottom, int right);

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int fitShapeW_ = 2, fitShapeH_ = 3;
    int fitW_ = 0, fitH_ = 0; // the size last fitted
    bool fitPending_ = false;
    int windowedX_ = SDL_WINDOWPOS_CENTERED, windowedY_ = SDL_WINDOWPOS_CENTERED;
    int windowedW_ = 0, windowedH_ = 0;
    // Fullscreen is asked of the window manager; without one nothing answers, and the window
    // then covers the display itself, borderless (a bare X server, a kiosk session).
    bool fullscreenAsked_ = false;
    Uint64 fullscreenSince_ = 0;
    bool covering_ = false;
    void checkFullscreenTaken();
    Uint64 fitSince_ = 0;
};

} // namespace moth
