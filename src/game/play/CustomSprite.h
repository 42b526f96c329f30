// A plain sprite made from a frame name (the word-find cells).
#pragma once

#include <string>

#include "engine/scene/Sprite.h"

class CustomSprite : public moth::Sprite {
public:
    CustomSprite() = default;
    std::string className() const override { return "CustomSprite"; }

    void setInit(const std::string& frameName);
};
