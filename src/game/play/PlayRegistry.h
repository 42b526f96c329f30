// The layers of the running play scene of each mode, reachable from one another. Each
// layer's destructor clears its entry, so a stale pointer reads as null, never dangles.
#pragma once

namespace moth {
class Layer;
class Node;
} // namespace moth

class BlockBoard;
class PlayLayer;
class PlayHUD;
class PlayStopLayer;

class PlayRegistry {
public:
    PlayLayer* layer = nullptr;
    moth::Layer* background = nullptr;
    PlayHUD* hud = nullptr;
    PlayStopLayer* stopLayer = nullptr;
    BlockBoard* board = nullptr; // the group search's view of `layer` (tests put a fake here)

    static PlayRegistry& arcade();
    static PlayRegistry& story();
    // 0 arcade, anything else story (the player sprite's mode).
    static PlayRegistry& forPlayerMode(int mode);
    // Clears every entry, of both modes, that points at `node`.
    static void forget(const moth::Node* node);
    // Clears the board entries, of both modes, that point at `board`; null clears both.
    static void forgetBoard(const BlockBoard* board);
};
