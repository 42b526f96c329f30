// The still background behind arcade play: the "background" picture and a star particle
// burst. StoryBackground is the same with a picture chosen by the stage.
#pragma once

#include <string>

#include "engine/scene/Layer.h"

class BackgroundLayer : public moth::Layer {
public:
    BackgroundLayer();
    ~BackgroundLayer() override;
    std::string className() const override { return "BackgroundLayer"; }

protected:
    explicit BackgroundLayer(const std::string& frameName);
};
