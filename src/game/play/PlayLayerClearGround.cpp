// The play layer at the clear ground: the floor taken away a row at a time, the next board,
// and the finish of a run whose goal is reached.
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
#include "shell/Texts.h"
#include "shell/Util.h"
#include "state/GameSettings.h"

using namespace moth;
using namespace playshared;

// --- clear ground and the next board ---------------------------------------------------------

void PlayLayer::clearGroundDigged() {
    unschedule(kFallingGroundTimer);
    unschedule(kPickUpTimer);
    unschedule(kLifeTimer);
    player_->setDropAnimation();
    for (int r = kTopRow; r >= DigRun::kClearGroundRows; --r) {
        for (int c = 0; c < kColumns; ++c) {
            // Tags are not unique while a block falls into a cell being emptied.
            while (GRSprite* block = getGRSprite(c, r)) removeChild(block);
        }
    }
    run().clearGroundDug(); // the HUD's "Clear!"
    addParticle(this, "clearGroundDigged.plist", player_->position(), 1);
    clearRowsLeft_ = DigRun::kClearGroundRows;
    clearGroundRemoveLoop();
    playEffect("se_clearGround.mp3");
    player_->runAction(MoveBy::create(2.0f, Vec2(0, -160)));
    runAction(MoveBy::create(2.0f, Vec2(0, 160)));
}

void PlayLayer::clearGroundRemoveLoop() {
    // Row 4 goes at once, each row below half a second later.
    for (int a = clearRowsLeft_; a >= 1; a = clearRowsLeft_) {
        for (int c = 0; c < kColumns; ++c) {
            GRSprite* block = getGRSprite(c, a - 1);
            if (block == nullptr) continue;
            // Row and column in one number: row 0's last column marks the last to go.
            constexpr int kClearIndexRow = 10;
            int index = kClearIndexRow * (a - 1) + c;
            block->runAction(Sequence::create(
                DelayTime::create(float(DigRun::kClearGroundRows - a) * 0.5f),
                CallFunc::create([this, block, index] { clearAnimationDone(block, index); })));
        }
        clearRowsLeft_ = a - 1;
    }
}

void PlayLayer::initNextBoard(int level) {
    GameSettings* gs = settings();
    gs->initGame(level, runLevelList_);
    gs->setMode(runSettingsMode_);
}

void PlayLayer::clearAnimationDone(GRSprite* block, int index) {
    addParticle(this, "clearDig.plist", block->position(), 1);
    removeChild(block);
    if (index != kColumns - 1) return; // the last cell of row 0: the last clear ground to go

    GameSettings* gs = settings();
    int score = gs->getScore();
    int distance = gs->getDistance();
    int life = gs->getHP();
    int level = gs->getLevel();
    int coins = static_cast<int>(gs->getCoin());
    constexpr int kLastLevel = 99;
    initNextBoard(std::min(level + 1, kLastLevel));
    gs->setScore(score);
    gs->setDistance(distance);
    gs->setHP(life);
    gs->setCoin(coins);
    firstBoard_ = false;

    if (checkGame()) {
        addClearGround();
    } else {
        addPuzzle();
    }
    player_->setStatus(GRSprite::kMoving);
    runAction(MoveBy::create(0.3f, Vec2(0, 40)));
    player_->runAction(
        Sequence::create(MoveBy::create(0.3f, Vec2(0, -40)),
                         CallFunc::create([this] { dropAnimationDoneAfterClearGround(0); })));
}

void PlayLayer::addClearGround() {
    GameSettings* gs = settings();
    float y = float(lowestY_ - 360);
    for (int r = kTopRow; r >= gs->getEndY() - 3; --r) {
        for (int c = 0; c < kColumns; ++c) {
            auto gold = Sprite::createWithFrame("gold");
            gold->setPosition(settings()->getLocationPoint(Vec2(float(c), 0)).x, y);
            gold->setScale(kBlockScale);
            addChild(std::move(gold), 0, cellTag(c, r));
        }
        y -= 40;
    }
}

// Calls itself through the end of each move: steps 0 to 7 go down one cell each, and step 8 lands.
// Player and layer again move in opposite directions.
void PlayLayer::dropAnimationDoneAfterClearGround(int step) {
    if (step <= 7) {
        runAction(MoveBy::create(0.3f, Vec2(0, 40)));
        player_->runAction(Sequence::create(
            MoveBy::create(0.3f, Vec2(0, -40)),
            CallFunc::create([this, step] { dropAnimationDoneAfterClearGround(step + 1); })));
        return;
    }
    player_->setStandAnimation();
    if (checkGame()) {
        addFinishGameString(); // the player stays moving: no move is taken any more
        return;
    }
    // Timers and input open only here, after the landing, so no check or move meets a player still
    // between boards.
    startPlayTimers();
    player_->setStatus(GRSprite::kResting);
}

void PlayLayer::addFinishGameString() {
    const Size win = engine().director().winSize();
    addParticle(this, "clear.plist", convertToNodeSpace(Vec2(win.width / 2, win.height)), 3);

    auto label = BitmapLabel::create(Texts::get(Txt::Finish), "gold.fnt");
    Vec2 centre(win.width / 2, win.height / 2);
    centre.y = clearOfPlayerY(centre, label->contentSize());
    label->setPosition(convertToNodeSpace(centre));
    label->setOpacity(0);
    BitmapLabel* shown = label.get();
    label->runAction(
        Sequence::create(FadeIn::create(0.5f), DelayTime::create(4.0f),
                         CallFunc::create([this, shown] { finishStringAnimationDone(shown); })));
    addChild(std::move(label), 3);
    player_->setFinishAnimation();
}

void PlayLayer::finishStringAnimationDone(Node* label) {
    removeChild(label);
    run().finish(); // the result screen follows
}
