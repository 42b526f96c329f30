// What sets one host of the game apart from another for the app core they share: the
// desktop's window and the browser's page. Each host's own thin main file fills one in
// (desktopHooks() here, the page's in app/web); the core asks it rather than knowing which
// host it runs on.
#pragma once

#include <functional>
#include <string>

struct HostHooks {
    // A canvas the page has laid out already: its size (CSS pixels), in place of a window
    // fitted to the display. Unset: a window.
    std::function<void(int& width, int& height)> canvasSize;
    // Where the links file is read; unset: the data folder.
    std::function<std::string()> linksDirectory;
    // Opens a checked web address; unset: the system's browser (never headless).
    std::function<void(const std::string& url)> openUrl;
    // Says why the start failed where the player looks; unset: a message box on the display.
    std::function<void(const std::string& message)> showStartFailure;
    // The splash picture decodes on a second core while the display connects.
    bool decodeSplashAhead = true;
    // Game controllers are looked for at start (the page's loop has no later moment).
    bool controllersAtStart = false;
    // The frame is kept to repaint a stopped game's window (a canvas keeps its own).
    bool keepFrame = true;
    // A given date (--epoch) runs the clock virtually, as a test page asks.
    bool epochMeansVirtualTime = false;
    // The assets stream in while the splash shows, and the splash waits for them.
    bool streamsAssets = false;
    // Seconds the host showed the splash picture itself before the game could (a page shows
    // its own copy while the code downloads); unset: none.
    std::function<double()> splashShownSeconds;
    // A scripted run ends with its script (a page plays on; its test reads the page then).
    bool endsWithScript = true;
    // The game may use the window: fullscreen and quit, and its place is kept between runs.
    bool windowForGame = true;
};

// The desktop's: a window of its own.
inline HostHooks desktopHooks() {
    return {};
}
