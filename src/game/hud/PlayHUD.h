// The HUD over the digging board, shared by both play modes: direction and pause buttons,
// read-outs, gauges, banners, pop-ups. GameHUD and GameStoryHUD hold only their differences
// (which play layer and pause/result layer they talk to, and the pause advertising).
#pragma once

#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "model/DigEvent.h"

namespace moth {
class BitmapLabel;
class Menu;
class ProgressBar;
class Sprite;
} // namespace moth

class CoachMarks;
class RunFeedback;
class PlayControls;
class PlayRegistry;
class PlayStopLayer;

// It shows the dig-run model's events: read-outs, gauges, banners and pop-ups.
class PlayHUD : public moth::Layer, public DigRunObserver {
public:
    ~PlayHUD() override;
    std::string className() const override { return "PlayHUD"; }

    void leftTapped(moth::Node* sender);
    void downTapped(moth::Node* sender);
    void rightTapped(moth::Node* sender);
    void stopTapped(moth::Node* sender);
    // The game comes back from the background: a run that was going on shows its pause
    // dialog and waits. True when it did.
    bool pauseForReturn();

    void setLifeString(float life);
    void setCoinString(int coins);
    void setATKProgressTimer(float value);
    void setButtonVisible(bool visible);
    void setThreeButtonVisible(bool visible);

    void startStartString();
    void addClearString();
    void addGameOverString();

    void setItemAtkSprite(int kind, moth::Vec2 point);
    void setItemLifeSprite(int kind, moth::Vec2 point);
    void setItemTimeSprite(int kind, moth::Vec2 point);
    void setItemCoinSprite(int kind, moth::Vec2 point);
    void setItemTreasureSprite(int kind, moth::Vec2 point);
    void addHPDamageSprite(moth::Vec2 point);
    void setTimeDropParticle();
    void stopTimeDropParticle();
    void finishGame();

    void runEvent(const DigEvent& event) override;

    moth::Menu* pauseMenu() const { return pauseMenu_; }
    moth::Menu* directionMenu() const { return directionMenu_; }
    moth::BitmapLabel* scoreLabel() const { return scoreLabel_; }
    moth::BitmapLabel* depthLabel() const { return depthLabel_; }
    // The depth read-out for `rows` dug, in metres.
    void showDepth(int rows);
    moth::BitmapLabel* lifeLabel() const { return lifeLabel_; }
    moth::ProgressBar* atkProgressTimer() const { return atkProgressTimer_; }
    moth::BitmapLabel* atkLabel() const { return atkLabel_; }
    moth::ProgressBar* lifeProgressTimer() const { return lifeProgressTimer_; }
    moth::BitmapLabel* coinLabel() const { return coinLabel_; }
    // The run's clock and the depth still to go, each on a pill under the read-outs, shown
    // only in the modes that have them.
    moth::BitmapLabel* runClockLabel() const { return runClockLabel_; }
    moth::BitmapLabel* goalLabel() const { return goalLabel_; }
    void updateRunPanel();
    void updateRunPanel(double clockSeconds); // as if the run had lasted that long

    // "MM:SS" of a run time, held at 99:59.
    static std::string clockText(double seconds);
    double getLastTapTime() const { return lastTapTime_; }

    // The first run's coach marks over the direction buttons.
    CoachMarks* coachMarks() const { return coachMarks_; }
    // The answers to the run's events: chains, danger, crush and why the run ended.
    RunFeedback* feedback() const { return feedback_; }
    // No move is taken while the "Start!" banner covers the board.
    bool startBannerShown() const;

    // Where a pop-up of that margin is placed so that it stays on the screen.
    static float popUpX(float x, float margin, float windowWidth);

    static constexpr int kClearTag = 1000;
    static constexpr int kStartTag = 1001;
    static constexpr int kGameOverTag = 1002;
    static constexpr int kTimeDropTag = 1003;
    // Side taps closer than this to the last accepted tap are dropped.
    static constexpr double kSideTapInterval = 0.14;

protected:
    PlayHUD();

    // --- what the twins do differently ---------------------------------------------------
    // The scene this HUD belongs to: its play layer and pause/result layer.
    virtual PlayRegistry& registry() const = 0;
    // Advertising sent when the player pauses.
    virtual void sendPauseAds() = 0;

    PlayControls* controls() const;
    // Its visibility means that the run is paused or finished.
    PlayStopLayer* stopLayer() const;

private:
    friend class CoachMarks;
    friend class RunFeedback;
    void sideTap(int direction);
    bool stopLayerVisible() const;
    void addBanner(const std::string& text, const std::string& font, moth::Vec2 at, int tag);
    // The pop-up of frame `frame`; `onEnd` runs after it rose (it is then removed).
    void addPopUp(const std::string& frame, moth::Vec2 point, float referenceWidth,
                  std::function<void()> onEnd = {});
    // The item's own picture flies into `target`, bursting there; returns its width.
    float flyItem(int kind, moth::Vec2 point, moth::Node* target, bool withSound = true);
    // The pop-up of an item taken in play (its sound is the item's own, played already).
    void showItemTaken(int code, moth::Vec2 point);
    void showLife(int life, bool cured);
    void addCure(moth::Vec2 at, int z);

    moth::Menu* pauseMenu_ = nullptr;
    moth::Menu* directionMenu_ = nullptr;
    moth::BitmapLabel* scoreLabel_ = nullptr;
    moth::BitmapLabel* depthLabel_ = nullptr;
    moth::BitmapLabel* lifeLabel_ = nullptr;
    moth::ProgressBar* atkProgressTimer_ = nullptr;
    moth::BitmapLabel* atkLabel_ = nullptr;
    moth::ProgressBar* lifeProgressTimer_ = nullptr;
    moth::BitmapLabel* coinLabel_ = nullptr;
    moth::BitmapLabel* runClockLabel_ = nullptr;
    moth::BitmapLabel* goalLabel_ = nullptr;
    moth::Node* runClockPill_ = nullptr;
    moth::Node* goalPill_ = nullptr;
    CoachMarks* coachMarks_ = nullptr;
    RunFeedback* feedback_ = nullptr;
    // On the monotonic clock: a device clock set back must not drop the side taps.
    double lastTapTime_ = 0;
};
