// The arcade pause/result layer (z 3 over the play scene): hidden while the player digs,
// shown by the HUD's pause button or at the end of a run.
#pragma once

#include "hud/PlayStopLayer.h"

class StopLayer : public PlayStopLayer {
public:
    // The arcade scene passes true (its Retry and Title buttons are drawn taller).
    explicit StopLayer(bool tall);
    std::string className() const override { return "StopLayer"; }

    void showGameOver() override;
    bool isTall() const { return tall_; }

private:
    bool tall_;
};
