// The layers of the running play scene of each mode.
#include "hud/PlayRegistry.h"

#include "engine/scene/Layer.h"
#include "hud/PlayHUD.h"
#include "hud/PlayStopLayer.h"
#include "state/BlockBoard.h"

// Keeps one registry of raw layer pointers for each of the two modes, built on first use, and
// looks up or clears entries in them.
PlayRegistry& PlayRegistry::arcade() {
    static PlayRegistry registry;
    return registry;
}

PlayRegistry& PlayRegistry::story() {
    static PlayRegistry registry;
    return registry;
}

PlayRegistry& PlayRegistry::forPlayerMode(int mode) {
    return mode == 0 ? arcade() : story();
}

// Both modes are searched, so a board need not know its own; the compare spares an entry that a
// newer board has already taken over.
void PlayRegistry::forgetBoard(const BlockBoard* board) {
    for (PlayRegistry* r : {&arcade(), &story()})
        if (board == nullptr || r->board == board) r->board = nullptr;
}

// Lives here, beside the registry that holds the boards.
BlockBoard* BlockBoard::forMode(int mode) {
    // Null while no board is registered for that mode.
    return (mode == Mode::kStory ? PlayRegistry::story() : PlayRegistry::arcade()).board;
}

void PlayRegistry::forget(const moth::Node* node) {
    for (PlayRegistry* r : {&arcade(), &story()}) {
        if (static_cast<const moth::Node*>(r->background) == node) r->background = nullptr;
        if (static_cast<const moth::Node*>(r->hud) == node) r->hud = nullptr;
        if (static_cast<const moth::Node*>(r->stopLayer) == node) r->stopLayer = nullptr;
    }
}
