// The still background behind story play: a picture chosen by the stage, and the stars.
#pragma once

#include <string>

#include "play/BackgroundLayer.h"

class StoryBackground : public BackgroundLayer {
public:
    explicit StoryBackground(const std::string& frameName);
    std::string className() const override { return "StoryBackground"; }

    // The picture of a stage: 1-20 "background", 21-40 "stage_back02", 41-60
    // "stage_back01", any other stage "stage_back03".
    static std::string frameForStage(int stage);
};
