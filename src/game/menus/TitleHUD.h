// The arcade mode select: a layer over the title menu, hidden until the arcade button shows
// it. Four modes, the review button and the way back to the title menu.
#pragma once

#include "engine/scene/Layer.h"

namespace moth {
class MenuItem;
}

class TitleHUD : public moth::Layer {
public:
    // Tags of the two mode menus: time attack over infinite, 500 m over 1000 m.
    static constexpr int kLeftModesTag = 10;
    static constexpr int kRightModesTag = 11;

    // The mode select of the title scene last built; null once that scene is gone.
    static TitleHUD* shared() { return shared_; }

    TitleHUD();
    ~TitleHUD() override;
    std::string className() const override { return "TitleHUD"; }

    void timeAttackTapped(moth::MenuItem* sender);
    void fiveHundredTapped(moth::MenuItem* sender);
    void oneThousandTapped(moth::MenuItem* sender);
    void infiniteTapped(moth::MenuItem* sender);
    void returnTapped(moth::MenuItem* sender);
    void reviewTapped(moth::MenuItem* sender);

private:
    // Arcade play with the mode number (0 time attack, 1 500 m, 2 1000 m, 3 infinite),
    // through a 1 s fade.
    void openArcadeGame(int mode);

    static inline TitleHUD* shared_ = nullptr;
};
