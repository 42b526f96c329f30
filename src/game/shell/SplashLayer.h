// The splash picture shown at start-up; it leads to the title screen after 4 s.
#pragma once

#include <memory>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class SplashLayer : public moth::Layer {
public:
    static constexpr float kShowSeconds = 4.0f;
    static constexpr float kFadeSeconds = 0.5f;

    static std::unique_ptr<moth::Scene> createScene();
    SplashLayer();
    std::string className() const override { return "SplashLayer"; }

private:
    void splashAnimationDone();
};
