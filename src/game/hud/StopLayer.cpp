// The arcade pause/result layer.
#include "hud/StopLayer.h"

#include "hud/GameHUD.h"
#include "play/GameLayer.h"

StopLayer::StopLayer(bool tall) : tall_(tall) {
    setVisible(false);
}

void StopLayer::showGameOver() {
    setVisible(true);
    if (GameHUD* hud = GameLayer::sharedHUD()) hud->setButtonVisible(false);
}
