// The story play HUD.
#include "hud/GameStoryHUD.h"

#include "hud/PlayRegistry.h"
#include "shell/AdController.h"

// Points the shared HUD at the story registry to find its board.
PlayRegistry& GameStoryHUD::registry() const {
    return PlayRegistry::story();
}

void GameStoryHUD::sendPauseAds() {
    AdController::showInter();
}
