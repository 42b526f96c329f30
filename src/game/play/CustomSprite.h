// A plain sprite made from a frame name, with a spare direction value (the word-find cells).
#pragma once

#include <string>

#include "engine/scene/Sprite.h"

class CustomSprite : public moth::Sprite {
public:
    CustomSprite() = default;
    std::string className() const override { return "CustomSprite"; }

    void setInit(const std::string& frameName);
    virtual int getDirection() const { return direction_; }
    virtual void setDirection(int d) { direction_ = d; }

private:
    int direction_ = 0;
};
