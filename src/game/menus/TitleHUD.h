// The arcade mode select, lying hidden over the title layer until it is asked for.
#pragma once

#include "engine/scene/Layer.h"

class TitleHUD : public moth::Layer {
public:
    TitleHUD();
    ~TitleHUD() override;
    std::string className() const override { return "TitleHUD"; }

    // The HUD of the running title scene (TitleLayer::sharedHUD()); null once destroyed.
    static TitleHUD* registered();
};
