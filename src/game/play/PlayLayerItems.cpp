// The play layer's items: what each one does when collected, the area effects, the time drop
// and the attack.
#include "play/PlayLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/core/Engine.h"
#include "engine/resources/Plist.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/ParticleEmitter.h"
#include "engine/widgets/ProgressBar.h"
#include "model/DigRun.h"
#include "play/PlayLayerShared.h"
#include "shell/SoundController.h"
#include "shell/Util.h"
#include "state/GameSettings.h"
#include "state/ItemTable.h"

using namespace moth;
using namespace playshared;

// --- items -----------------------------------------------------------------------------------

bool PlayLayer::checkItem(GRSprite* item) {
    return run().takeItem(item->getTmpColor(), tagColumn(item->tag()), tagRow(item->tag()),
                          convertToWorldSpace(item->position()));
}

// --- area effects ----------------------------------------------------------------------------

void PlayLayer::removeByEffect(const std::vector<Vec2>& cells, const char* particle) {
    std::vector<std::pair<int, int>> hits;
    for (Vec2 cell : cells) {
        int c = int(cell.x), r = int(cell.y);
        if (c < 0 || c >= kColumns || r < 0 || r > kTopRow) continue;
        GRSprite* block = getGRSprite(c, r);
        if (block == nullptr) continue;
        if (Cell::isGround(block->getTmpColor())) hits.emplace_back(c, r);
    }
    // The fall check goes with the last block actually removed: the caller's own check ran
    // before these removals, so without it the blocks above would hang in the air.
    const int chain = static_cast<int>(hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i) {
        auto [c, r] = hits[i];
        GRSprite* block = getGRSprite(c, r);
        addParticle(this, particle, block->position(), 1);
        const int code = block->getTmpColor();
        removeSprite(Vec2(float(c), float(r)), i + 1 == hits.size() ? kStartsFalls : kNoFalls, 0);
        run().removeBlock(c, r, code, chain, DigEvent::Cause::Effect);
    }
}

namespace {

// The particle each area effect bursts from every cell it clears.
const char* areaParticle(int code) {
    switch (code) {
    case Cell::kStar:
        return "cure.plist";
    case Cell::kThunder:
        return "xline.plist";
    default:
        return "bomb.plist";
    }
}

std::vector<Vec2> areaCells(int code, int column, int row) {
    switch (code) {
    case Cell::kStar:
        return DigRun::starCells(row);
    case Cell::kThunder:
        return DigRun::thunderCells(column, row);
    default:
        return DigRun::bombCells(column, row);
    }
}

} // namespace

void PlayLayer::showAreaEffect(int code, int column, int row) {
    removeByEffect(areaCells(code, column, row), areaParticle(code));
}

void PlayLayer::makeAreaEffect(int code, int column, int row) {
    if (const PlacedKind* kind = placedKind(code); kind && kind->sound) playEffect(kind->sound);
    showAreaEffect(code, column, row);
}

void PlayLayer::makeEffectStar(int column, int row) {
    makeAreaEffect(Cell::kStar, column, row);
}

std::vector<Vec2> PlayLayer::thunderCells(int column, int row) {
    return DigRun::thunderCells(column, row);
}

void PlayLayer::makeEffectThunder(int column, int row) {
    makeAreaEffect(Cell::kThunder, column, row);
}

std::vector<Vec2> PlayLayer::bombCells(int column, int row) {
    return DigRun::bombCells(column, row);
}

void PlayLayer::makeEffectBomb(int column, int row) {
    makeAreaEffect(Cell::kBomb, column, row);
}

// The draw is kept apart from its effect, so makeEffectRandomOutcome() can be called with a chosen
// outcome.
void PlayLayer::makeEffectRandom(int column, int row, Vec2 position) {
    makeEffectRandomOutcome(settings()->getRandomXpoint(), column, row, position);
}

void PlayLayer::makeEffectRandomOutcome(int outcome, int column, int row, Vec2 position) {
    run().randomOutcome(outcome, column, row, convertToWorldSpace(position));
}

// --- time drop -------------------------------------------------------------------------------

void PlayLayer::startTimeDrop() {
    run().startTimeDrop();
}

void PlayLayer::showTimeDrop() {
    settings()->setMapBoard();
    makeDropForSprite();
    // A second time drop while one runs keeps the one timer and its count.
    if (!isScheduled(kTimeDropTimer)) {
        schedule(
            kTimeDropTimer, [this](float dt) { checkTimeDropTick(dt); }, 1.0f);
    }
}

void PlayLayer::checkTimeDropTick(float) {
    if (!run().timeDropTick()) return;
    unschedule(kTimeDropTimer);
    run().dropTime = restoredDropTime();
    settings()->setMapBoard();
    makeDropForSprite();
}

// --- attack ----------------------------------------------------------------------------------

void PlayLayer::stopPlayTimers() {
    // The camera and time drop timers are not in this list; makeAtkAnimation() stops those two
    // itself.
    for (const char* key : {kFallingGroundTimer, kPickUpTimer, kLifeTimer, kDropTimer}) {
        unschedule(key);
    }
}

void PlayLayer::makeAtkAnimation() {
    stopPlayTimers();
    unschedule(kCameraTimer);
    unschedule(kTimeDropTimer);

    run().timeDropCount = DigRun::kTimeDropSeconds;
    run().dropTime = restoredDropTime();

    std::optional<int> highest;
    for (int r = kTopRow; r >= 0; --r) {
        for (int c = 0; c < kColumns; ++c) {
            if (GRSprite* block = getGRSprite(c, r)) {
                block->pause();
                if (!highest || block->zOrder() > *highest) highest = block->zOrder();
            }
        }
    }
    player_->setZOrder(highest.value_or(0) + 2);

    std::vector<std::string> frames;
    constexpr int kSwingFrames = 7;
    for (int i = 0; i < kSwingFrames; ++i) frames.push_back(formatInt("wattack%02d", i));
    for (int i = 0; i < 20; ++i) {
        frames.push_back(formatInt("wattack%02d", 5));
        frames.push_back(formatInt("wattack%02d", 6));
    }
    // A dig or stand animation left running would fight it for the frame.
    player_->stopAllAnimation();
    player_->runAction(Sequence::create(Animate::create(Animation::fromFrameNames(frames, 0.05f)),
                                        CallFunc::create([this] { forceAnimationDone(); })));
}

void PlayLayer::forceAnimationDone() {
    const Size win = engine().director().winSize();
    playEffect("se_attack.mp3");

    auto cutIn = Sprite::createWithFrame("critica04");
    cutIn->setPosition(convertToNodeSpace(Vec2(win.width / 2, win.height / 2)));
    cutIn->setOpacity(0);
    // The player's attack begins only after the fade, the single cut-in frame and the 2 s hold,
    // about 2.55 s in all. The call-back stands before RemoveSelf, so it runs while the cut-in is
    // still there.
    cutIn->runAction(Sequence::create(
        FadeIn::create(0.5f), Animate::create(Animation::fromNumbered("critica%02d", 4, 4, 0.05f)),
        DelayTime::create(2.0f), CallFunc::create([this] {
            addParticle(this, "force.plist", player_->position(), player_->zOrder() - 1);
            player_->setAttackAnimation();
        }),
        RemoveSelf::create()));
    addChild(std::move(cutIn), 4);

    auto caption = Sprite::createWithFrame("critica_string");
    caption->setPosition(convertToNodeSpace(Vec2(0.6f * win.width, 0.6f * win.height)));
    caption->setOpacity(0);
    // The caption is gone after 1 s and no later step waits for it.
    caption->runAction(
        Sequence::create(FadeIn::create(0.5f), FadeOut::create(0.5f), RemoveSelf::create()));
    addChild(std::move(caption), 5);
}

void PlayLayer::playerAttackAnimationDone() {
    GameSettings* gs = settings();
    // The band of five rows under the attack's row, never into the clear ground.
    int low = std::max(run().attackRow() - 5, DigRun::kClearGroundRows);
    for (int c = 0; c < kColumns; ++c) {
        for (int r = kTopRow; r >= low; --r) {
            GRSprite* block = getGRSprite(c, r);
            if (block == nullptr) continue;
            int colour = block->getTmpColor();
            if (colour >= Cell::kFirstColour && colour <= Cell::kBreak) {
                run().removeBlock(c, r, colour, 1, DigEvent::Cause::Attack);
                addParticle(this, formatInt("remove%02d.plist", colour), block->position(), 1);
                removeChild(block);
            } else if (colour == Cell::kHard) {
                // Hard blocks in the band turn into a life item (one in three) or a coin.
                int code = Util::sharedUtil()->getRand(3) == 0 ? Cell::kLife : Cell::kCoin;
                run().changeCell(c, r, code);
                block->setTmpColor(code);
                block->setInit(formatInt("zoo%02d", code));
            }
        }
        // Every block of the column carries on, those left in the band too: a block still
        // paused there would hang in the air once the falls below open up.
        for (int r = kTopRow; r >= 0; --r) {
            if (GRSprite* block = getGRSprite(c, r)) block->resume();
        }
    }
    startPlayTimers();
    schedule(
        kCameraTimer, [this](float dt) { checkDisplayPosition(dt); }, 0.5f);
    run().endAttack(); // the HUD's buttons come back
    gs->setMapBoard();
    makeDropForSprite();
}
