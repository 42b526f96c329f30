// The arcade mode select: a layer over the title menu, hidden until the arcade button shows
// it. The arcade modes' buttons, the review button and the way back to the title menu.
#pragma once

#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

struct ArcadeMode;

namespace moth {
class MenuItem;
}

class TitleHUD : public moth::Layer {
public:
    // Tags of the two columns of mode buttons (each mode's column is in kArcadeModes).
    static constexpr int kLeftModesTag = 10;
    static constexpr int kRightModesTag = 11;
    // Each mode's best record and the pill under it.
    static constexpr int kBestTag = 12;

    // "Best ..." of a mode's first record, or "" before it has one.
    static std::string bestText(const ArcadeMode& mode);

    // The mode select of the title scene last built; null once that scene is gone.
    static TitleHUD* shared() { return shared_; }

    TitleHUD();
    ~TitleHUD() override;
    std::string className() const override { return "TitleHUD"; }

    // A mode's button (a row of kArcadeModes).
    void arcadeModeTapped(moth::MenuItem* sender, int mode);
    void returnTapped(moth::MenuItem* sender);
    void reviewTapped(moth::MenuItem* sender);

private:
    // Arcade play in this mode, through a 1 s fade.
    void openArcadeGame(int mode);
    void addBests();

    static constexpr moth::Vec2 kBestOffset{26, -22};
    static constexpr float kBestPillScale = 0.42f;
    static constexpr float kBestTextWidth = 72.f;

    static inline TitleHUD* shared_ = nullptr;
};
