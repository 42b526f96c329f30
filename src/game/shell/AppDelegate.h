// The application's entry points, called by the platform: start, background, foreground.
#pragma once

class AppDelegate {
public:
    // The visible design height, in points, follows the screen's shape between these.
    static constexpr float kLeastDesignHeight = 480.f;
    static constexpr float kMostDesignHeight = 720.f;

    // The surface request made before the view exists: 8-bit RGBA, 24-bit depth, 8-bit stencil.
    struct SurfaceRequest {
        int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
    };
    static SurfaceRequest surfaceRequest() { return {}; }

    // Sets up the view, loads the sheets and sounds, runs the splash. Returns true.
    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    // The player asked to quit (Ctrl+Q): false when a run was going on, which now waits on its
    // pause dialog instead (asked again there, the game quits).
    bool applicationShouldQuit();
    // Drops the game's own singletons (settings, records, the random source, the board
    // registries). Called once the engine has gone: its scenes still reach for them on the way
    // out, and none may outlive it into the next engine.
    static void releaseGameState();

private:
    // What the background found, so that the return restores exactly that: a pause the
    // player chose stays, and so does the music it paused.
    bool inBackground_ = false;
    bool pausedBefore_ = false;
    bool musicPausedHere_ = false;
};
