// The player character's animations and their end call-backs.
#include "play/PlayerSprite.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "play/PlayLayer.h"

using namespace moth;

namespace {

// Frames run from 0 to last inclusive, so a last of 3 means four frames.
std::unique_ptr<Animate> numbered(const char* format, int last, float delay) {
    return Animate::create(Animation::fromNumbered(format, 0, last, delay));
}

} // namespace

PlayerSprite::PlayerSprite(int mode) : mode_(mode) {}

void PlayerSprite::setStandAnimation() {
    stopAllAnimation();
    runAction(RepeatForever::create(numbered("wstop%02d", 0, 0.2f)))->setTag(kStandTag);
}

// The endless loop holds until another animation takes over, here and in the standing pose.
void PlayerSprite::setDropAnimation() {
    stopAllAnimation();
    runAction(RepeatForever::create(numbered("wdrop%02d", 1, 0.2f)))->setTag(kDropTag);
}

// Shared by the three digging and walking steps: four frames of 0.08 s, then back to standing
// through leftAnimationDone(), whatever the direction.
void PlayerSprite::runStep(const char* format, int tag) {
    stopAllAnimation();
    auto step = Sequence::create(numbered(format, 3, 0.08f),
                                 CallFunc::create([this] { leftAnimationDone(); }));
    runAction(std::move(step))->setTag(tag);
}

void PlayerSprite::setLeftAnimation() {
    runStep("wleft%02d", kLeftTag);
}
void PlayerSprite::setRightAnimation() {
    runStep("wright%02d", kRightTag);
}
void PlayerSprite::setDownAnimation() {
    runStep("wdown%02d", kDownTag);
}

void PlayerSprite::setDeadAnimation() {
    // Death is final: no pending step end may turn the player back to standing.
    unscheduleAllCallbacks();
    // This also ends moves and falls, which stopAllAnimation() would leave running because it goes
    // by the animation tags.
    stopAllActions();
    stopAllAnimation();
    runAction(numbered("wdead%02d", 3, 0.1f))->setTag(kDeadTag);
}

void PlayerSprite::setAttackAnimation() {
    stopAllAnimation();
    // attackAnimationDone() puts the player back here after the scaling.
    savedPosition_ = position();
    std::vector<std::string> names;
    for (const char* format : {"wdown%02d", "wright%02d", "wleft%02d"}) {
        for (int i = 0; i < 4; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, format, i);
            names.emplace_back(name);
        }
    }
    // Grows, plays the twelve frames three times and shrinks: 0.5 + 2.88 + 0.5, about 3.9 s. The
    // end call-back restarts the board.
    auto attack = Sequence::create(
        ScaleTo::create(0.5f, 2.0f),
        Repeat::create(Animate::create(Animation::fromFrameNames(names, 0.08f)), 3),
        ScaleTo::create(0.5f, 0.5f), CallFunc::create([this] { attackAnimationDone(); }));
    // It shares the tag of the dig animation, so stopDownAnimation() and stopAllAnimation() stop
    // it too. Cut short that way, it would not reach its call-back and the board would stay
    // frozen.
    runAction(std::move(attack))->setTag(kDownTag);
}

// Four turns of 0.5 s last as long as the one 2 s jump. Neither has a tag, so a change of
// animation does not stop them.
void PlayerSprite::setFinishAnimation() {
    runAction(Repeat::create(RotateBy::create(0.5f, 0.f, -180.f), 4));
    runAction(JumpBy::create(2.0f, Vec2(0, 0), 30.f, 1));
}

void PlayerSprite::stopDropAnimation() {
    stopActionByTag(kDropTag);
}
void PlayerSprite::stopStandAnimation() {
    stopActionByTag(kStandTag);
}
void PlayerSprite::stopLeftAnimation() {
    stopActionByTag(kLeftTag);
}
void PlayerSprite::stopRightAnimation() {
    stopActionByTag(kRightTag);
}
void PlayerSprite::stopDownAnimation() {
    stopActionByTag(kDownTag);
}
void PlayerSprite::stopDeadAnimation() {
    stopActionByTag(kDeadTag);
}

// Stops by tag, so a move or fall that the layer runs on the player goes on while the frames
// change.
void PlayerSprite::stopAllAnimation() {
    stopDropAnimation();
    stopLeftAnimation();
    stopRightAnimation();
    stopStandAnimation();
    stopDownAnimation();
    stopDeadAnimation();
}

void PlayerSprite::leftAnimationDone() {
    setStandAnimation();
}

void PlayerSprite::attackAnimationDone() {
    setInit("wstop00");
    // The sequence ends at scale 0.5; this sets the player's play size again.
    setScale(0.4f);
    setPosition(savedPosition_);
    setStandAnimation();
    // Looked up through the registry at the end, not kept as a pointer, so a layer that is gone
    // reads as null and is skipped.
    if (PlayLayer* layer = PlayLayer::forPlayerMode(mode_)) layer->playerAttackAnimationDone();
}
