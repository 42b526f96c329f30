// The arcade play HUD: talks to GameLayer and StopLayer; pausing also shows the icon ads.
#pragma once

#include "hud/PlayHUD.h"

class GameHUD : public PlayHUD {
public:
    GameHUD() = default;
    std::string className() const override { return "GameHUD"; }

protected:
    PlayRegistry& registry() const override;
    void sendPauseAds() override;
};
