// The stage select: 99 story stages as buttons on five swipeable pages. A button shows the
// stars earned on its stage; stages above the highest unlocked one are locked.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace moth {
class MenuItem;
class PageView;
} // namespace moth

class StageHUD;

class StageLayer : public moth::Layer {
public:
    static constexpr int kStageCount = 99;
    static constexpr int kStagesPerPage = 20;
    static constexpr int kColumns = 4;

    // The stage layer at z-order 1 and its HUD at 2.
    static std::unique_ptr<moth::Scene> createScene();
    // The layers of the stage select scene last built; null once that scene is gone.
    static StageLayer* sharedScene() { return sharedScene_; }
    static StageHUD* sharedHUD();

    StageLayer();
    ~StageLayer() override;
    std::string className() const override { return "StageLayer"; }

    // Every stage button: its tag is the stage number, or minus it when locked.
    void menuTapped(moth::MenuItem* sender);

    moth::PageView* pageView() const { return pageView_; }

    // One dot a page under the buttons; the shown page's dot is lit.
    static constexpr int kPageDotTag = 700;    // 700 .. 700 + pages - 1
    static constexpr int kLockedPageTag = 720; // the veil over a page of locked stages only
    static constexpr std::uint8_t kDotLit = 255, kDotDim = 90;

private:
    void addStageButton(moth::Node* page, int stage, int row, int column, bool unlocked);
    void addPageDots();
    void showPageDots();
    static void lockPage(moth::Node* page);

    static inline StageLayer* sharedScene_ = nullptr;
    moth::PageView* pageView_ = nullptr;
};
