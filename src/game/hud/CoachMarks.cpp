// The first run's coach marks: shown over the direction buttons, gone when done.
#include "hud/CoachMarks.h"

#include <memory>

#include "engine/actions/Actions.h"
#include "engine/core/Engine.h"
#include "engine/resources/Store.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/BitmapLabel.h"
#include "hud/PlayHUD.h"
#include "hud/PlayRegistry.h"
#include "shell/Texts.h"
#include "shell/Util.h"
#include "state/GameCodes.h"
#include "state/GameSettings.h"

namespace {

constexpr float kTextScale = 0.24f;
constexpr float kMostWidth = 300.f; // the screen less a margin
constexpr float kAboveButtons = 150.f;

} // namespace

CoachMarks::CoachMarks(PlayHUD* hud) : hud_(hud) {
    if ((moth::engine().store().getInt(kStoreKey) & kAllMarks) == kAllMarks) return;
    schedule(
        "coachLook", [this](float) { look(); }, 0.1f);
}

bool CoachMarks::done(int mark) {
    return (moth::engine().store().getInt(kStoreKey) & mark) != 0;
}

std::string CoachMarks::text(int mark) {
    const bool keys = moth::engine().director().keysInUse();
    switch (mark) {
    case kDigMark:
        return Texts::get(keys ? Txt::CoachDigKeys : Txt::CoachDig);
    case kSteelMark:
        return Texts::get(keys ? Txt::CoachSteelKeys : Txt::CoachSteel);
    default:
        return Texts::get(Txt::CoachChain);
    }
}

void CoachMarks::look() {
    GameSettings* gs = GameSettings::sharedSettings();
    PlayControls* board = hud_->controls();
    // Nothing while the start banner covers the board, in a pause or once the run is over.
    const bool playing = board != nullptr && hud_->getChildByTag(PlayHUD::kStartTag) == nullptr &&
                         !gs->getGameOver() && !gs->getWait() && !hud_->stopLayerVisible();
    if (!playing) {
        // Taken down, not hidden: it comes back when play does. A chain's mark is done.
        if (shown_ != 0) removeChildByTag(kMarkTag + shown_);
        shown_ = 0;
        return;
    }
    if (shown_ == kChainMark || shown_ == kSteelMark) return;
    if (!done(kSteelMark) && board->groundUnderPlayer() == Cell::kBreak) {
        // Steel under the feet: walking round it comes before digging.
        if (shown_ != 0) removeChildByTag(kMarkTag + shown_);
        shown_ = 0;
        show(kSteelMark);
        return;
    }
    if (shown_ == 0 && !done(kDigMark)) show(kDigMark);
}

void CoachMarks::show(int mark) {
    if (shown_ != 0) removeChildByTag(kMarkTag + shown_);
    shown_ = mark;
    const moth::Size win = moth::engine().director().winSize();
    const moth::Vec2 at{win.width / 2, kAboveButtons};
    auto label = moth::BitmapLabel::create(text(mark), "score.fnt");
    fitLabelWidth(label.get(), kMostWidth - 24, kTextScale);
    auto pill = moth::Sprite::createWithFrame("run_pill");
    // As wide as the text and a little more; the pill frame is stretched to fit.
    const float textWidth = label->scale() * label->contentSize().width;
    pill->setScaleX((textWidth + 24) / pill->contentSize().width);
    pill->setScaleY(0.6f);
    auto node = std::make_unique<moth::Node>();
    node->setPosition(at);
    node->addChild(std::move(pill), 0);
    node->addChild(std::move(label), 1);
    // A soft bob draws the eye without covering more of the board.
    node->runAction(moth::RepeatForever::create(moth::Sequence::create(
        moth::MoveBy::create(0.5f, {0, 4}), moth::MoveBy::create(0.5f, {0, -4}))));
    addChild(std::move(node), 0, kMarkTag + mark);
    if (mark == kChainMark) {
        // Its lesson is in the blocks that went: it is done once seen, and goes by itself.
        moth::Store& store = moth::engine().store();
        store.setInt(kStoreKey, store.getInt(kStoreKey) | kChainMark);
        store.flush();
        scheduleOnce(
            "coachChainEnd", [this](float) { finish(kChainMark); }, kChainMarkSeconds);
    }
}

void CoachMarks::finish(int mark) {
    // The mark the chain's mark stands in for is done by its move all the same.
    if (shown_ == kChainMark && waiting_ == mark) {
        waiting_ = 0;
    } else {
        if (shown_ != mark) return;
        shown_ = 0;
        removeChildByTag(kMarkTag + mark);
    }
    moth::Store& store = moth::engine().store();
    store.setInt(kStoreKey, store.getInt(kStoreKey) | mark);
    store.flush();
    if ((store.getInt(kStoreKey) & kAllMarks) == kAllMarks) unschedule("coachLook");
}

void CoachMarks::dug() {
    finish(kDigMark);
}

void CoachMarks::walked() {
    finish(kSteelMark);
}

void CoachMarks::chained() {
    if (done(kChainMark)) return;
    // It takes the place of a mark still waiting for its move, which comes back later.
    if (shown_ != 0) {
        waiting_ = shown_;
        removeChildByTag(kMarkTag + shown_);
        shown_ = 0;
    }
    show(kChainMark);
}
