// The story play HUD: talks to GameStoryLayer and StoryStopLayer; pausing shows the
// full-screen ad only.
#pragma once

#include "hud/PlayHUD.h"

class GameStoryHUD : public PlayHUD {
public:
    GameStoryHUD() = default;
    std::string className() const override { return "GameStoryHUD"; }

protected:
    PlayRegistry& registry() const override;
    void sendPauseAds() override;
};
