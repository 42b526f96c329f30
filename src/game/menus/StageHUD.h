// The stage select's upper layer: lives and coins, the Shop and Home buttons, the return-to-
// title dialog, the no-life dialog with the countdown to the next free life, and the goal and
// star boards shown before a stage starts.
#pragma once

#include <string>

#include "engine/scene/Layer.h"

namespace moth {
class BitmapLabel;
class Menu;
class MenuItem;
class Sprite;
} // namespace moth

class StageHUD : public moth::Layer {
public:
    // A player without lives gets one back this long after the last one was spent.
    static constexpr double kRefillSeconds = 300.0;
    static constexpr int kLivesLabelTag = 200;
    // The lives count fits the badge of the lives icon, up to two digits.
    static constexpr float kLivesTextWidth = 24.f;
    // The coin count stays inside the rim of its 44-point coin, up to 999.
    static constexpr float kCoinTextWidth = 36.f;
    static constexpr const char* kCountdownTimer = "deadTimeTick";

    // The HUD of the stage select scene last built; null once that scene is gone.
    static StageHUD* shared() { return shared_; }

    StageHUD();
    ~StageHUD() override;
    std::string className() const override { return "StageHUD"; }

    void deadTimeTick(float dt);
    void showNoLifeDialog();
    void showClearBoard(int stage);
    void addClearStrings();
    void showStarBoard();

    void clearBoardYesTapped(moth::MenuItem* sender);
    void starBoardYesTapped(moth::MenuItem* sender);
    void clearBoardNoTapped(moth::MenuItem* sender);
    void stopTapped(moth::MenuItem* sender);
    void returnYesTapped(moth::MenuItem* sender);
    void returnNoTapped(moth::MenuItem* sender);
    void shopTapped(moth::MenuItem* sender);
    void buyTapped(moth::MenuItem* sender);

    // A dialog or board is up, so the stage buttons do nothing.
    bool isDialogOpen() const;

    // Seconds until the free life, from the wall clock and "DeadKey". A "DeadKey" in the
    // future (the device clock was set back) counts as spent now, so the wait is never longer
    // than the refill delay and the refill never hangs.
    static double refillRemaining();
    // "%02d'%02d": minutes and seconds of the remaining time, truncated.
    static std::string countdownText(double remaining);

    moth::Sprite* titleDialog() const { return titleDialog_; }
    moth::Menu* homeMenu() const { return homeMenu_; }
    moth::Sprite* goalBoard() const { return goalBoard_; }
    moth::Sprite* noLifeDialog() const { return noLifeDialog_; }
    moth::Sprite* starBoard() const { return starBoard_; }
    moth::BitmapLabel* deadTimeLabel() const { return deadTimeLabel_; }
    int selectedStage() const { return selectedStage_; }

private:
    // Story play of the stage through a 1 s fade.
    void openStoryStage(int stage);

    static inline StageHUD* shared_ = nullptr;
    moth::Sprite* titleDialog_ = nullptr;
    moth::Menu* homeMenu_ = nullptr;
    moth::Sprite* goalBoard_ = nullptr;
    moth::Sprite* noLifeDialog_ = nullptr;
    moth::Sprite* starBoard_ = nullptr;
    moth::BitmapLabel* deadTimeLabel_ = nullptr;
    int selectedStage_ = 1;
};
