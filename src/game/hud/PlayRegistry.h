// The layers of the running play scene of each mode, reachable from one another, and what
// the HUD and the pause/result layers may ask of the board beneath them. Each layer's
// destructor clears its entry, so a stale pointer reads as null, never dangles.
#pragma once

#include <functional>
#include <memory>

#include "engine/base/Types.h"

namespace moth {
class Layer;
class Node;
class Scene;
} // namespace moth

class BlockBoard;
class PlayLayer;
class PlayHUD;
class PlayStopLayer;

// The board's side of the play scene as its HUD and pause/result layers see it.
class PlayControls {
public:
    virtual ~PlayControls() = default;
    virtual void movePlayer(int direction) = 0; // a Direction
    // Tears the run down before the pause/result layer replaces the scene.
    virtual void finishGame() = 0;
    // The window height at which a box of `size` centred on `at` no longer covers the player.
    virtual float clearOfPlayerY(moth::Vec2 at, moth::Size size) const = 0;
    // The code of the resting block the player stands on, or Cell::kNone while he moves or
    // has none under his feet.
    virtual int groundUnderPlayer() const = 0;
    // Where the board cell (column, row) is on the window now.
    virtual moth::Vec2 windowPointOf(int column, int row) const = 0;
    // The board shakes sideways by up to `amplitude` points for a moment, then stands where
    // it stood; a new shake replaces one still running.
    virtual void shakeBoard(float amplitude) = 0;
};

class PlayRegistry {
public:
    PlayLayer* layer = nullptr;
    PlayControls* controls = nullptr; // `layer`, as the HUD and the stop layers ask it
    moth::Layer* background = nullptr;
    PlayHUD* hud = nullptr;
    PlayStopLayer* stopLayer = nullptr;
    BlockBoard* board = nullptr; // the group search's view of `layer` (tests put a fake here)
    // Builds this mode's play scene (the arcade mode, or the story's stage): set by the
    // scene itself, so the result screen's Retry and Next need not know the play layers.
    std::function<std::unique_ptr<moth::Scene>(int)> sceneFor;

    static PlayRegistry& arcade();
    static PlayRegistry& story();
    // 0 arcade, anything else story (the player sprite's mode).
    static PlayRegistry& forPlayerMode(int mode);
    // Clears every entry, of both modes, that points at `node` (the play layer clears its own).
    static void forget(const moth::Node* node);
    // Clears the board entries, of both modes, that point at `board`; null clears both.
    static void forgetBoard(const BlockBoard* board);
};
