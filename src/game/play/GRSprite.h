// One ground block of the digging board: its cell code, hits left, and whether it is resting
// or falling (and how far).
#pragma once

#include <string>

#include "engine/scene/Sprite.h"

class GRSprite : public moth::Sprite {
public:
    GRSprite() = default;
    std::string className() const override { return "GRSprite"; }

    // Shows the sheet frame of that name.
    void setInit(const std::string& frameName);

    virtual int getStatus() const { return status_; }
    virtual void setStatus(int status) { status_ = status; }
    virtual int getDistance() const { return distance_; }
    virtual void setDistance(int cells) { distance_ = cells; }
    virtual int getTmpColor() const { return tmpColor_; }
    virtual void setTmpColor(int code) { tmpColor_ = code; }
    virtual int getHP() const { return hp_; }
    virtual void setHP(int hits) { hp_ = hits; }

    moth::Vec2 getDropTargetPoint() const { return dropTarget_; }
    void setDropTargetPoint(moth::Vec2 p) { dropTarget_ = p; }

    static constexpr int kResting = 0;
    static constexpr int kMoving = 1;

private:
    int status_ = kResting;
    moth::Vec2 dropTarget_;
    int distance_ = 0;
    int tmpColor_ = 0;
    int hp_ = 1;
};
