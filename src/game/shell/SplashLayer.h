// The splash picture shown at start-up; it leads to the title screen after 4 s, or once
// the content a platform still streams in has arrived.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class SplashLayer : public moth::Layer {
public:
    static constexpr float kShowSeconds = 4.0f;
    static constexpr float kFadeSeconds = 0.5f;
    // How often a splash kept up by content still arriving looks again.
    static constexpr float kWaitSeconds = 0.05f;

    static constexpr const char* kPicture = "Default.png";

    static std::unique_ptr<moth::Scene> createScene();
    // The picture's files at every scale, the -hd one first (the desktop decodes them while
    // it starts).
    static std::vector<std::string> pictureFiles();
    // Seconds the same picture was on screen before the game could show it (a browser page
    // shows its own copy while the code downloads): the splash shows that much less.
    static void setShownBefore(float seconds);
    SplashLayer();
    std::string className() const override { return "SplashLayer"; }

private:
    void splashAnimationDone();
    static inline float shownBefore_ = 0.f;
};
