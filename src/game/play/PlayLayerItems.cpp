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
#include "hud/PlayHUD.h"
#include "hud/PlayStopLayer.h"
#include "play/PlayLayerShared.h"
#include "play/PlayRegistry.h"
#include "shell/SoundController.h"
#include "shell/Util.h"
#include "state/GameSettings.h"

using namespace moth;
using namespace playshared;

// --- items -----------------------------------------------------------------------------------

bool PlayLayer::checkItem(GRSprite* item) {
    GameSettings* gs = settings();
    PlayHUD* h = hud();
    // The tag holds the cell: 1203 is row 12, column 3. The point is converted to world space
    // because this layer scrolls, while the HUD's item sprites start from a point in the window.
    int code = item->getTmpColor();
    int column = item->tag() % 100;
    int row = item->tag() / 100;
    Vec2 point = convertToWorldSpace(item->position());
    int score = gs->getScore();
    bool attackStarted = false;

    switch (code) {
    case Cell::kLife:
    case Cell::kMaxLife:
        setHPCure(code);
        if (h) h->setItemLifeSprite(code, point);
        score += 10;
        break;
    case Cell::kCoin:
        playEffect("se_coin.mp3");
        // The purse stops at 999: at 998 one more is added, at 999 none. The score is given either
        // way.
        if (gs->getCoin() <= 998) gs->setCoin(gs->getCoin() + 1);
        if (h) {
            h->setCoinString(static_cast<int>(gs->getCoin()));
            h->setItemCoinSprite(Cell::kCoin, point);
        }
        score += 100;
        break;
    case Cell::kTimeDrop:
        playEffect("se_drop.mp3");
        startTimeDrop();
        if (h) h->setItemTimeSprite(Cell::kTimeDrop, point);
        score += 10;
        break;
    case Cell::kTimeLife:
        playEffect("se_item_life.mp3");
        slowDrain_ = true;
        if (h) h->setItemTimeSprite(Cell::kTimeLife, point);
        score += 10;
        break;
    case Cell::kAttack: {
        // The gauge is kept in the HUD's progress bar, not in this layer. Each item adds 10: 80
        // becomes 90, while 90 reaches 100, starts the attack and goes back to 0. Without a HUD
        // the sum is 10, so no attack starts.
        float gauge = (h ? h->atkProgressTimer()->getPercentage() : 0.f) + 10.f;
        if (gauge >= 100.f) {
            // Kept for playerAttackAnimationDone(), which clears blocks around this row long after
            // the item itself is done with.
            attackRow_ = row;
            gs->setAttacking(true);
            makeAtkAnimation();
            gauge = 0;
            attackStarted = true;
        }
        if (h) {
            h->setATKProgressTimer(gauge);
            h->setItemAtkSprite(Cell::kAttack, point);
        }
        score += 10;
        break;
    }
    case Cell::kRandom:
        makeEffectRandom(column, row, item->position());
        score += 10;
        break;
    case Cell::kStar:
        makeEffectStar(column, row);
        score += 10;
        break;
    case Cell::kThunder:
        makeEffectThunder(column, row);
        score += 10;
        break;
    case Cell::kTreasure:
        playEffect("se_coin.mp3");
        if (h) h->setItemTreasureSprite(Cell::kTreasure, point);
        score += 1000;
        break;
    case Cell::kBomb:
        makeEffectBomb(column, row);
        score += 10;
        break;
    default:
        break;
    }
    gs->setScore(score);
    if (h) h->scoreLabel()->setString(std::to_string(score));
    return attackStarted;
}

// --- area effects ----------------------------------------------------------------------------

void PlayLayer::removeByEffect(const std::vector<Vec2>& cells, const char* particle) {
    // Works in two passes: the first keeps the cells inside the board that hold a colour of 0 to
    // 5, the second removes them. Hard blocks, break blocks and items stay. The last hit must be
    // known before removal begins: with three hits the flags are 0, 0, -1.
    GameSettings* gs = settings();
    std::vector<std::pair<int, int>> hits;
    for (Vec2 cell : cells) {
        int c = int(cell.x), r = int(cell.y);
        if (c < 0 || c >= kColumns || r < 0 || r > kTopRow) continue;
        GRSprite* block = getGRSprite(c, r);
        if (block == nullptr) continue;
        int colour = block->getTmpColor();
        if (colour >= 0 && colour <= 5) hits.emplace_back(c, r);
    }
    // The fall check goes with the last block actually removed: the caller's own check ran
    // before these removals, so without it the blocks above would hang in the air.
    for (std::size_t i = 0; i < hits.size(); ++i) {
        auto [c, r] = hits[i];
        addParticle(this, particle, getGRSprite(c, r)->position(), 1);
        removeSprite(Vec2(float(c), float(r)), i + 1 == hits.size() ? -1 : 0, 0);
        gs->board[c][r] = -1;
    }
}

// Clears the colours of the item's whole row; the column does not matter.
void PlayLayer::makeEffectStar(int, int row) {
    playEffect("se_yline.mp3");
    std::vector<Vec2> cells;
    for (int c = 0; c < kColumns; ++c) cells.emplace_back(float(c), float(row));
    removeByEffect(cells, "cure.plist");
}

// The range takes in low but not high. Row 10 gives rows 7 to 12, three below the item and two
// above. Row 2 starts at 0 and gives 0 to 4. From row 47 up the range ends just under the item's
// row: 48 gives 45 to 47.
std::vector<Vec2> PlayLayer::thunderCells(int column, int row) {
    int low = 0, high = 0;
    if (row <= 3) {
        low = 0;
        high = row + 3;
    } else if (row <= 46) {
        low = row - 3;
        high = row + 3;
    } else {
        low = row - 3;
        high = row;
    }
    std::vector<Vec2> cells;
    for (int r = low; r < high; ++r) cells.emplace_back(float(column), float(r));
    return cells;
}

void PlayLayer::makeEffectThunder(int column, int row) {
    playEffect("se_xline.mp3");
    removeByEffect(thunderCells(column, row), "xline.plist");
}

// The item's cell and its neighbours, with the edges tested one by one for columns 0 to 7 and rows
// 0 to 49. The corner (0, 0) gives (0, 0), (0, 1), (1, 1), (1, 0). An inner cell gives nine.
std::vector<Vec2> PlayLayer::bombCells(int x, int y) {
    std::vector<Vec2> cells;
    auto add = [&cells](int c, int r) { cells.emplace_back(float(c), float(r)); };
    add(x, y);
    if (y <= 48) add(x, y + 1);
    if (x > 0) add(x - 1, y);
    if (x > 0 && y <= 48) add(x - 1, y + 1);
    if (x <= 6 && y <= 48) add(x + 1, y + 1);
    if (x <= 6) add(x + 1, y);
    if (x <= 6 && y > 0) add(x + 1, y - 1);
    if (y > 0) add(x, y - 1);
    if (x > 0 && y > 0) add(x - 1, y - 1);
    return cells;
}

void PlayLayer::makeEffectBomb(int column, int row) {
    playEffect("se_bomb.mp3");
    removeByEffect(bombCells(column, row), "bomb.plist");
}

// The draw is kept apart from its effect, so makeEffectRandomOutcome() can be called with a chosen
// outcome.
void PlayLayer::makeEffectRandom(int column, int row, Vec2 position) {
    makeEffectRandomOutcome(settings()->getRandomXpoint(), column, row, position);
}

// Outcomes 0 to 2 give life, 3 to 5 a coin, 6 a slow drain or a time drop, and 7 one of the area
// effects around the item's cell. Any other number does nothing. The score is left to checkItem(),
// which adds 10 whatever comes out.
void PlayLayer::makeEffectRandomOutcome(int outcome, int column, int row, Vec2 position) {
    GameSettings* gs = settings();
    Util* util = Util::sharedUtil();
    PlayHUD* h = hud();
    Vec2 point = convertToWorldSpace(position);
    if (outcome >= 0 && outcome <= 2) {
        int code = util->getRandInt(0, 20) == 0 ? Cell::kMaxLife : Cell::kLife;
        setHPCure(code);
        if (h) h->setItemLifeSprite(code, point);
    } else if (outcome >= 3 && outcome <= 5) {
        playEffect("se_coin.mp3");
        if (h) h->setItemCoinSprite(Cell::kCoin, point);
        if (gs->getCoin() <= 100) {
            gs->setCoin(gs->getCoin() + 1);
            if (h) h->setCoinString(static_cast<int>(gs->getCoin()));
        }
    } else if (outcome == 6) {
        if (util->getRandInt(0, 1) == 1) {
            playEffect("se_item_life.mp3");
            slowDrain_ = true;
            if (h) h->setItemTimeSprite(Cell::kTimeLife, point);
        } else {
            playEffect("se_drop.mp3");
            startTimeDrop();
            if (h) h->setItemTimeSprite(Cell::kTimeDrop, point);
        }
    } else if (outcome == 7) {
        switch (util->getRandInt(0, 2)) {
        case 0:
            makeEffectBomb(column, row);
            break;
        case 1:
            makeEffectThunder(column, row);
            break;
        default:
            makeEffectStar(column, row);
            break;
        }
    }
}

// --- time drop -------------------------------------------------------------------------------

void PlayLayer::startTimeDrop() {
    GameSettings* gs = settings();
    // The fall time comes from the level list under the current level: level 7 reads the key
    // timeDrop07. The fall check that follows lets blocks that can fall start with the new time.
    dropTime_ = levelReal("LevelList.plist", "timeDrop%02d", gs->getLevel());
    gs->setMapBoard();
    makeDropForSprite();
    // A second time drop while one runs keeps the one timer and its count.
    if (!isScheduled(kTimeDropTimer)) {
        schedule(
            kTimeDropTimer, [this](float dt) { checkTimeDropTick(dt); }, 1.0f);
    }
}

// Called once a second, with timeDropCount_ going from 30 to 0. The first tick still sees 30 and
// turns the HUD's particle on. At 0 the count is set back to 30 for the next time drop, the normal
// fall time returns and a new fall check runs.
void PlayLayer::checkTimeDropTick(float) {
    PlayHUD* h = hud();
    if (timeDropCount_ == 30 && h) h->setTimeDropParticle();
    --timeDropCount_;
    if (timeDropCount_ > 0) return;
    unschedule(kTimeDropTimer);
    timeDropCount_ = 30;
    dropTime_ = restoredDropTime();
    settings()->setMapBoard();
    makeDropForSprite();
    if (h) h->stopTimeDropParticle();
}

// --- attack ----------------------------------------------------------------------------------

void PlayLayer::stopPlayTimers() {
    // The camera and time drop timers are not in this list; makeAtkAnimation() stops those two
    // itself.
    for (const char* key : {kFallingGroundTimer, kPickUpTimer, kLifeTimer, kDropTimer}) {
        unschedule(key);
    }
}

// Freezes the board and starts a chain of call-backs: this animation, forceAnimationDone(), the
// player's setAttackAnimation(), then playerAttackAnimationDone(), which sets the board going
// again. A link that does not run leaves the timers stopped and the blocks paused.
void PlayLayer::makeAtkAnimation() {
    PlayHUD* h = hud();
    if (h) h->setThreeButtonVisible(false);
    stopPlayTimers();
    unschedule(kCameraTimer);
    unschedule(kTimeDropTimer);

    // The attack ends a running time drop. With its timer gone the count must return to 30 by
    // hand, or the next time drop would be shorter and its particle, shown only at 30, would not
    // appear.
    timeDropCount_ = 30;
    dropTime_ = restoredDropTime();
    if (h) h->stopTimeDropParticle();

    // Starts empty instead of at 0 so that a board with only negative z orders still gives its
    // true highest.
    std::optional<int> highest;
    for (int r = kTopRow; r >= 0; --r) {
        for (int c = 0; c < kColumns; ++c) {
            if (GRSprite* block = getGRSprite(c, r)) {
                block->pause();
                if (!highest || block->zOrder() > *highest) highest = block->zOrder();
            }
        }
    }
    // Two above the blocks leaves one layer free for the force particle, which goes at the
    // player's z order minus 1: blocks up to 3 put the player at 5 and the particle at 4.
    player_->setZOrder(highest.value_or(0) + 2);

    std::vector<std::string> frames;
    // Frames 0 to 6 once, then 5 and 6 in turn 20 times: 47 frames of 0.05 s, about 2.35 s.
    for (int i = 0; i <= 6; ++i) frames.push_back(formatInt("wattack%02d", i));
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
    // The band runs from five rows under the item up to the top, but never into rows 0 to 4, the
    // clear ground. An item at row 20 gives rows 15 and up; one at row 7 gives 5 and up.
    int low = std::max(attackRow_ - 5, 5);
    for (int c = 0; c < kColumns; ++c) {
        for (int r = kTopRow; r >= low; --r) {
            GRSprite* block = getGRSprite(c, r);
            if (block == nullptr) continue;
            int colour = block->getTmpColor();
            if (colour >= Cell::kFirstColour && colour <= Cell::kBreak) {
                gs->board[c][r] = Cell::kNone;
                addParticle(this, formatInt("remove%02d.plist", colour), block->position(), 1);
                removeChild(block);
            } else if (colour == Cell::kHard) {
                // Hard blocks in the band turn into a life item (one in three) or a coin.
                int code = Util::sharedUtil()->getRand(3) == 0 ? Cell::kLife : Cell::kCoin;
                // The sprite stays and becomes the item, so the board code, the sprite's own code
                // and its frame must change together. checkItem() later goes by the sprite's code.
                gs->board[c][r] = code;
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
    // The camera is scheduled apart because startPlayTimers() does not start it.
    startPlayTimers();
    schedule(
        kCameraTimer, [this](float dt) { checkDisplayPosition(dt); }, 0.5f);
    gs->setAttacking(false);
    if (PlayHUD* h = hud()) h->setThreeButtonVisible(true);
    // The falls are worked out last, when the band is cleared and the blocks run again.
    gs->setMapBoard();
    makeDropForSprite();
}
