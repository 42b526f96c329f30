// The pause/result layer over a play scene, shared by StopLayer (arcade) and StoryStopLayer
// (story): a dark veil, hidden while the player digs; shown as the pause dialog or the result.
#pragma once

#include <string>

#include "engine/scene/ColorLayer.h"

class PlayStopLayer : public moth::ColorLayer {
public:
    ~PlayStopLayer() override;
    std::string className() const override { return "PlayStopLayer"; }

    // Turns the layer into the result screen of the finished run.
    virtual void showGameOver() = 0;

protected:
    PlayStopLayer();
};
