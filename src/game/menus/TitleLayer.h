// The title screen: its picture, the banner and icon requests and the title music. The
// menus of the title and the arcade mode select build on this scene.
#pragma once

#include <memory>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class TitleHUD;

class TitleLayer : public moth::Layer {
public:
    static std::unique_ptr<moth::Scene> scene();
    // The layers of the running title scene; null once they are destroyed.
    static TitleLayer* sharedScene();
    static TitleHUD* sharedHUD();

    TitleLayer();
    ~TitleLayer() override;
    std::string className() const override { return "TitleLayer"; }
    void onEnterTransitionDidFinish() override;

    static constexpr int kTitleStringTag = 1;
};
