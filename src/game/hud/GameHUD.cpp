// The arcade play HUD.
#include "hud/GameHUD.h"

#include "hud/PlayRegistry.h"
#include "shell/AdController.h"

// Points the shared HUD at the arcade registry, where it finds its board.
PlayRegistry& GameHUD::registry() const {
    return PlayRegistry::arcade();
}

void GameHUD::sendPauseAds() {
    AdController::showInter();
    AdController::showIcon();
}
