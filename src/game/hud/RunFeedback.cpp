// The answers to a run's events on the play HUD.
#include "hud/RunFeedback.h"

#include <algorithm>
#include <memory>

#include "engine/actions/Actions.h"
#include "engine/core/Engine.h"
#include "engine/scene/ColorLayer.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/ProgressBar.h"
#include "hud/CoachMarks.h"
#include "hud/PlayHUD.h"
#include "hud/PlayRegistry.h"
#include "shell/SoundController.h"
#include "shell/Texts.h"
#include "shell/Util.h"
#include "state/GameSettings.h"

namespace {

// Answers the events of a run with sounds, labels, a board shake and a flash. The entry point
// picks the answer by the kind of event, and most answers are brief and clean up after themselves.
// The low-life warning is the lasting one: it holds a repeating timer here and a pulse on the
// HUD's own life gauge, so whatever ends the danger must go through stopDanger to undo both.
// Labels and the flash are found again by tag, which keeps each to one at a time.
constexpr const char* kWarningTimer = "lowLifeWarning";
constexpr const char* kChainSound = "se_chain.mp3";
constexpr const char* kWarningSound = "se_warning.mp3";
constexpr const char* kLandSound = "se_land.mp3";
constexpr const char* kCrushSound = "se_crush.mp3";

} // namespace

RunFeedback::RunFeedback(PlayHUD* hud) : hud_(hud) {}

float RunFeedback::warningInterval(int life) {
    // From 1.5 s just under the mark down to 0.4 s at the last point.
    const float share = std::clamp(float(life) / kDangerLife, 0.f, 1.f);
    // Halfway to the mark the share is 0.5 and the interval 0.4 + 0.55 = 0.95 s. The clamp keeps
    // it within 0.4 to 1.5 s for a life outside the range.
    return 0.4f + 1.1f * share;
}

float RunFeedback::shakeFor(int chain) {
    if (chain < kFirstChainShown) return 0;
    // The first chain shown shakes by 1.5 points and each further step adds 0.5, so two steps
    // longer gives 2.5, unless kMostShake is lower.
    return std::min(1.5f + 0.5f * float(chain - kFirstChainShown), kMostShake);
}

float RunFeedback::pitchFor(int chain) {
    // Five steps past the first chain shown gives 1.3; the cap of 1.8 takes hold from 14 steps on.
    // Shorter chains play at the normal pitch.
    return std::min(1.f + 0.06f * float(std::max(chain - kFirstChainShown, 0)), 1.8f);
}

std::string RunFeedback::reasonText(DigEvent::Cause cause) {
    // Every cause other than Crushed reads as life having run out.
    return Texts::get(cause == DigEvent::Cause::Crushed ? Txt::EndCrushed : Txt::EndNoLife);
}

void RunFeedback::answer(const DigEvent& e) {
    using K = DigEvent::Kind;
    switch (e.kind) {
    case K::BlockRemoved:
        // Blocks removed for any other cause get no answer, whatever their chain length.
        if (e.chain >= kFirstChainShown &&
            (e.cause == DigEvent::Cause::Dig || e.cause == DigEvent::Cause::Chain))
            chain(e);
        break;
    case K::LifeChanged:
        danger(e.value);
        break;
    case K::BlockLands:
        // A block coming to rest in the miner's column is the one a player watches for.
        if (e.column == GameSettings::sharedSettings()->run().playerColumn)
            SoundController::playEffect(kLandSound);
        break;
    case K::Crushed:
        crushed();
        break;
    case K::RunLost:
        // A run can be lost with the warning still going, for instance by a crush at low life, so
        // it is ended here too.
        stopDanger();
        showReason(reasonText(e.cause));
        break;
    case K::GoalReached:
        stopDanger();
        showReason(Texts::get(Txt::EndGoal));
        break;
    default:
        break;
    }
}

void RunFeedback::chain(const DigEvent& e) {
    // A group's blocks each report their removal: the group is answered once.
    const std::uint64_t frame = moth::engine().director().frameCount();
    // Same frame and same length count as the same group, so its first reported block decides
    // where the label appears. A different length in that frame is still answered.
    if (frame == chainFrame_ && e.chain == chainLength_) return;
    chainFrame_ = frame;
    chainLength_ = e.chain;

    // The sound rises with the length; a long chain adds a second voice an octave up.
    SoundController::playEffect(kChainSound, pitchFor(e.chain));
    if (e.chain >= 8) SoundController::playEffect(kChainSound, 2 * pitchFor(e.chain) / 1.5f);

    const moth::Size win = moth::engine().director().winSize();
    PlayControls* board = hud_->controls();
    moth::Vec2 at =
        board ? board->windowPointOf(e.column, e.row) : moth::Vec2(win.width / 2, win.height / 2);
    removeChildByTag(kChainLabelTag);
    auto label = moth::BitmapLabel::create(Texts::format(Txt::ChainCount, std::to_string(e.chain)),
                                           "gold.fnt");
    constexpr float kScale = 0.4f;
    fitLabelWidth(label.get(), 160, kScale);
    const float half = 0.5f * label->scale() * label->contentSize().width;
    // The scale is read after the label was fitted, so half is its width on screen: with half at
    // 50 in a window 320 wide, x stays between 54 and 266.
    at.x = std::clamp(at.x, half + 4, win.width - half - 4);
    // std::clamp needs its lower bound no higher than the upper one, so the window must be at
    // least 260 points high.
    at.y = std::clamp(at.y + 30, 140.f, win.height - 120.f); // clear of buttons and read-outs
    label->setPosition(at);
    label->runAction(moth::Sequence::create(moth::MoveBy::create(0.8f, {0, 30}),
                                            moth::FadeOut::create(0.3f),
                                            moth::RemoveSelf::create()));
    addChild(std::move(label), 0, kChainLabelTag);

    if (board) board->shakeBoard(shakeFor(e.chain));
    if (CoachMarks* marks = hud_->coachMarks()) marks->chained();
}

void RunFeedback::danger(int life) {
    life_ = life;
    moth::Node* gauge = hud_->lifeProgressTimer();
    // At zero life the run is over and there is nothing left to warn of, so that stops the warning
    // just as recovery does.
    if (life >= kDangerLife || life <= 0 || GameSettings::sharedSettings()->getGameOver()) {
        stopDanger();
        return;
    }
    if (!gauge->getActionByTag(kPulseTag)) {
        // The resting scale is read only while no pulse runs. Taken in mid-pulse it would be too
        // large, and the gauge would grow with each change of life.
        gaugeScale_ = gauge->scale();
        auto pulse = moth::RepeatForever::create(
            moth::Sequence::create(moth::ScaleTo::create(0.25f, gaugeScale_ * 1.15f),
                                   moth::ScaleTo::create(0.25f, gaugeScale_)));
        pulse->setTag(kPulseTag);
        gauge->runAction(std::move(pulse));
    }
    // The next warning comes at the interval of the life now.
    if (!warning_) {
        warning_ = true;
        SoundController::playEffect(kWarningSound);
    }
    schedule(
        kWarningTimer, [](float) { SoundController::playEffect(kWarningSound); },
        warningInterval(life));
}

// May be called when no danger is shown: the tag check then leaves the gauge alone, so a
// gaugeScale_ not yet recorded is never applied.
void RunFeedback::stopDanger() {
    warning_ = false;
    unschedule(kWarningTimer);
    moth::Node* gauge = hud_->lifeProgressTimer();
    if (gauge->getActionByTag(kPulseTag)) {
        gauge->stopActionByTag(kPulseTag);
        // Stopping the pulse leaves the gauge at whatever size it had reached, so the resting
        // scale is put back.
        gauge->setScale(gaugeScale_);
    }
}

void RunFeedback::crushed() {
    // A crush has its moment: the landing, a heavy crash and a white flash over the board.
    SoundController::playEffect(kLandSound);
    SoundController::playEffect(kCrushSound);
    removeChildByTag(kFlashTag);
    auto flash = std::make_unique<moth::ColorLayer>(moth::Color4B{255, 255, 255, 200});
    flash->runAction(moth::Sequence::create(
        moth::DelayTime::create(0.08f), moth::FadeOut::create(0.4f), moth::RemoveSelf::create()));
    // Order -1 puts the flash behind the chain and reason labels, which stay readable through it.
    addChild(std::move(flash), -1, kFlashTag);
}

void RunFeedback::showReason(const std::string& text) {
    // The first reason stands; a later end event does not replace it.
    if (getChildByTag(kReasonTag)) return;
    const moth::Size win = moth::engine().director().winSize();
    auto label = moth::BitmapLabel::create(text, "gold.fnt");
    fitLabelWidth(label.get(), win.width - 40, 0.5f);
    // Under the banner that says the run is over.
    label->setPosition(win.width / 2, win.height / 2 - 60);
    // Starts invisible, so that the label does not show at full strength before the fade-in
    // begins.
    label->setOpacity(0);
    label->runAction(moth::FadeIn::create(0.5f));
    addChild(std::move(label), 0, kReasonTag);
}
