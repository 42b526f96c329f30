// The player character: a block-sized sprite with its stand, walk, dig, drop, attack, death
// and finish animations.
#pragma once

#include "play/GRSprite.h"

class PlayerSprite : public GRSprite {
public:
    // mode 0: belongs to the arcade play layer, 1: to the story one (who hears the attack end).
    explicit PlayerSprite(int mode);
    std::string className() const override { return "PlayerSprite"; }

    virtual int getMode() const { return mode_; }
    virtual void setMode(int mode) { mode_ = mode; }

    void setStandAnimation();
    void setDropAnimation();
    void setLeftAnimation();
    void setRightAnimation();
    void setDownAnimation();
    void setAttackAnimation();
    void setDeadAnimation();
    void setFinishAnimation();

    void stopStandAnimation();
    void stopDropAnimation();
    void stopLeftAnimation();
    void stopRightAnimation();
    void stopDownAnimation();
    void stopDeadAnimation();
    void stopAllAnimation();

    void leftAnimationDone();
    void attackAnimationDone();

    // Action tags; the attack shares the dig tag so that stopping the dig stops it too.
    static constexpr int kDropTag = 100;
    static constexpr int kStandTag = 101;
    static constexpr int kLeftTag = 102;
    static constexpr int kRightTag = 103;
    static constexpr int kDownTag = 104;
    static constexpr int kDeadTag = 105;
    static constexpr int kTag = 222222222; // the player's node tag on the play layer

private:
    void runStep(const char* format, int tag);

    int mode_;
    moth::Vec2 savedPosition_;
};
