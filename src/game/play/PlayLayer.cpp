// The digging board both play modes share: rows, entry, timers, camera, moves, falls, chains,
// life and the end of a run. Items and the attack, and the board change at clear ground, are
// in PlayLayerItems.cpp and PlayLayerClearGround.cpp.
#include "play/PlayLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <typeinfo>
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
#include "state/LevelList.h"

using namespace moth;
using namespace playshared;

PlayLayer::PlayLayer(int playerMode) : playerMode_(playerMode == 0 ? 0 : 1) {
    PlayRegistry& registry = PlayRegistry::forPlayerMode(playerMode_);
    registry.layer = this;
    registry.board = this;
}

PlayLayer::~PlayLayer() {
    // A stale registry pointer must read as null, never dangle.
    PlayRegistry::forget(this);
    PlayRegistry::forgetBoard(this);
}

PlayLayer* PlayLayer::forPlayerMode(int playerMode) {
    return PlayRegistry::forPlayerMode(playerMode).layer;
}

PlayHUD* PlayLayer::hud() const {
    return PlayRegistry::forPlayerMode(playerMode_).hud;
}

GameSettings* PlayLayer::settings() {
    return GameSettings::sharedSettings();
}

void PlayLayer::playEffect(const char* file) {
    SoundController::playEffect(file);
}

double PlayLayer::levelReal(const std::string& file, const char* format, int n) {
    // The shared parsed list: the board set-up has read it already, a time drop parses nothing.
    std::shared_ptr<const plist::Value> root = LevelList::load(file);
    std::string key = formatInt(format, n);
    const plist::Value* value = root ? root->find(key) : nullptr;
    double result = value ? value->asReal(-1.0) : -1.0;
    if (result <= 0.0) {
        constexpr double kSafeFallTime = 0.3; // keeps the board playable
        warnOnce(file + " has no usable \"" + key + "\"; falls take 0.3 s per cell");
        return kSafeFallTime;
    }
    return result;
}

// --- blocks by cell --------------------------------------------------------------------------

GRSprite* PlayLayer::getGRSprite(int column, int row) const {
    Node* node = getChildByTag(row * 100 + column);
    // The collision checks ask for whole columns every step, and nearly every answer is a
    // plain block: its exact type is told apart without the full cast.
    if (node && typeid(*node) == typeid(GRSprite)) return static_cast<GRSprite*>(node);
    return dynamic_cast<GRSprite*>(node);
}

int PlayLayer::getGRSpriteStatus(int column, int row) {
    GRSprite* block = getGRSprite(column, row);
    return block ? block->getStatus() : -1;
}

int PlayLayer::getGRSpriteColor(int column, int row) {
    GRSprite* block = getGRSprite(column, row);
    return block ? block->getTmpColor() : -1;
}

std::string PlayLayer::blockFrameName(int code) const {
    return formatInt(blockFrameFormat(), code);
}

int PlayLayer::playerColumn() const {
    return static_cast<int>(settings()->getArrayPoint(player_->position()).x);
}

double PlayLayer::runSeconds() const {
    if (startTime_ <= 0) return 0;
    return (endTime_ > 0 ? endTime_ : running_sec()) - startTime_;
}

float PlayLayer::clearOfPlayerY(Vec2 at, Size size) const {
    if (!player_) return at.y;
    // The miner fills its cell; a small gap keeps the text off his helmet.
    constexpr float kGap = 4.f;
    Vec2 p = convertToWorldSpace(player_->position());
    float half = kCellSize / 2;
    bool besideHim = std::fabs(at.x - p.x) >= size.width / 2 + half;
    bool aboveHim = at.y - size.height / 2 >= p.y + half + kGap;
    bool belowHim = at.y + size.height / 2 <= p.y - half;
    if (besideHim || aboveHim || belowHim) return at.y;
    return p.y + half + kGap + size.height / 2;
}

// --- building rows ---------------------------------------------------------------------------

GRSprite* PlayLayer::addBlock(int column, int row, Vec2 at) {
    int code = settings()->board[column][row];
    auto block = std::make_unique<GRSprite>();
    block->setInit(blockFrameName(code));
    block->setTmpColor(code);
    block->setHP(code == Cell::kHard ? 2 : 1);
    block->setScale(kBlockScale);
    block->setStatus(GRSprite::kResting);
    block->setPosition(at);
    if (at.y < lowestY_) lowestY_ = static_cast<int>(at.y);
    return addChild(std::move(block), 0, row * 100 + column);
}

void PlayLayer::buildRowAtGrid(int row, int gridRow) {
    if (row < 0 || row > kTopRow) return;
    for (int c = 0; c < kColumns; ++c) {
        if (settings()->board[c][row] == -1) continue;
        addBlock(c, row, settings()->getLocationPoint(Vec2(float(c), float(gridRow))));
    }
}

void PlayLayer::buildRowAtY(int row, float y) {
    if (row < 0 || row > kTopRow) return;
    for (int c = 0; c < kColumns; ++c) {
        if (settings()->board[c][row] == -1) continue;
        float x = settings()->getLocationPoint(Vec2(float(c), float(displayRow_))).x;
        addBlock(c, row, Vec2(x, y));
    }
}

void PlayLayer::startRun(const std::string& levelListFile, int settingsMode) {
    GameSettings* gs = settings();
    SoundController::playMusic("bgm.mp3");
    runLevelList_ = levelListFile;
    runSettingsMode_ = settingsMode;
    gs->initGame(1, levelListFile);
    gs->setMode(settingsMode);

    displayRow_ = 4;
    lowestY_ = 0;
    firstBoard_ = true;
    inputBusy_ = false;
    for (int r = kTopRow; r >= gs->getEndY() - 5; --r) {
        buildRowAtGrid(r, displayRow_);
        --displayRow_;
    }

    gs->setAnimation(false);
    gs->setGameOver(false);
    startTime_ = endTime_ = 0;
    goalReached_ = false;
    timeDropCount_ = 30;
    slowDrainCount_ = 30;
    slowDrain_ = false;
    dropTime_ = startDropTime();
    playerFirstMove();
}

void PlayLayer::testTick() {
    GameSettings* gs = settings();
    int s = gs->getStartY();
    if (s > 4) {
        gs->setDistance(gs->getDistance() + 1);
        if (PlayHUD* h = hud()) h->showDepth(gs->getDistance());
    }
    int e = s > 4 ? s - 5 : 0;
    gs->setStartY(s - 1);
    gs->setEndY(e);
    removeOutRangeSprite();

    int r = e - 5;
    if (r < 0) return; // nothing is left to build below the floor
    if (firstBoard_) {
        buildRowAtGrid(r, displayRow_);
    } else {
        displayRow_ = 4;
        buildRowAtY(r, float(lowestY_ - 40));
    }
    --displayRow_;
}

void PlayLayer::removeOutRangeSprite() {
    GameSettings* gs = settings();
    int s = gs->getStartY();
    if (55 - s <= 12) return;
    for (int c = 0; c < kColumns; ++c) {
        for (int r = kTopRow; r >= s + 13; --r) {
            if (GRSprite* block = getGRSprite(c, r)) removeChild(block);
            gs->board[c][r] = -1;
        }
    }
}

void PlayLayer::addPuzzle() {
    GameSettings* gs = settings();
    displayRow_ = 4;
    float y = float(lowestY_ - 360);
    for (int r = kTopRow; r >= gs->getEndY() - 5; --r) {
        buildRowAtY(r, y);
        y -= 40;
        --displayRow_;
    }
}

// --- entry, timers, camera -------------------------------------------------------------------

void PlayLayer::playerFirstMove() {
    auto player = std::make_unique<PlayerSprite>(playerMode_);
    player->setInit("wstop00");
    player->setPosition(settings()->getLocationPoint(Vec2(4, 5)) + Vec2(0, 360));
    player->setScale(kBlockScale);
    // Moving: no direction is taken while the player drops in.
    player->setStatus(GRSprite::kMoving);
    player_ = addChild(std::move(player), 0, PlayerSprite::kTag);
    player_->setDropAnimation();

    setPosition(positionX(), positionY() - 360);
    runAction(MoveBy::create(0.3f, Vec2(0, 80)));
    player_->runAction(
        Sequence::create(MoveBy::create(0.3f, Vec2(0, -40)),
                         CallFunc::create([this] { playerFirstMoveAnimationDone(1); })));
}

void PlayLayer::playerFirstMoveAnimationDone(int step) {
    runAction(MoveBy::create(0.3f, Vec2(0, 40)));
    if (step > 8) {
        player_->setStandAnimation();
        if (PlayHUD* h = hud()) h->startStartString();
        startAnimationDone();
        return;
    }
    player_->runAction(Sequence::create(
        MoveBy::create(0.3f, Vec2(0, -40)),
        CallFunc::create([this, step] { playerFirstMoveAnimationDone(step + 1); })));
}

void PlayLayer::startPlayTimers() {
    schedule(
        kDropTimer, [this](float dt) { checkPlayerDrop(dt); }, 0.2f);
    // An interval shorter than a frame fires twice in some steps, back to back, with nothing
    // run between: a check that changed nothing the first time would find the same again.
    constexpr std::uint64_t kNever = ~std::uint64_t(0);
    schedule(
        kFallingGroundTimer,
        [this, idleStep = kNever](float) mutable {
            const std::uint64_t step = engine().director().stepIndex();
            if (step == idleStep) return;
            idleStep = collideWithDropGround() ? kNever : step;
        },
        collisionInterval());
    schedule(
        kPickUpTimer,
        [this, idleStep = kNever](float) mutable {
            const std::uint64_t step = engine().director().stepIndex();
            if (step == idleStep) return;
            idleStep = collectUnderPlayer() ? kNever : step;
        },
        collisionInterval());
    schedule(
        kLifeTimer, [this](float dt) { checkPlayerHP(dt); }, 1.0f);
}

void PlayLayer::startAnimationDone() {
    startPlayTimers();
    schedule(
        kCameraTimer, [this](float dt) { checkDisplayPosition(dt); }, 0.5f);
    player_->setStatus(GRSprite::kResting);
    startTime_ = running_sec();
}

void PlayLayer::checkDisplayPosition(float) {
    float y = std::fabs(player_->positionY() - 300.f);
    runAction(MoveTo::create(0.5f, Vec2(positionX(), y)));
}

// --- moves -----------------------------------------------------------------------------------

void PlayLayer::movePlayer(int direction) {
    if (inputBusy_ || settings()->isAttacking() || player_ == nullptr ||
        player_->getStatus() == GRSprite::kMoving) {
        return;
    }
    inputBusy_ = true;
    switch (direction) {
    case Direction::kLeft:
        moveLeft();
        break;
    case Direction::kRight:
        moveRight();
        break;
    case Direction::kDown:
        moveDown();
        break;
    default:
        break;
    }
    inputBusy_ = false;
}

void PlayLayer::digBlock(GRSprite* block, int column, int row, int code, Dig move) {
    GameSettings* gs = settings();
    playEffect("se_break.mp3");
    int hits = block->getHP() - 1;
    switch (move) {
    case Dig::Down:
        player_->setDownAnimation();
        break;
    case Dig::Left:
        player_->setLeftAnimation();
        break;
    case Dig::Right:
        player_->setRightAnimation();
        break;
    }

    if (hits > 0) { // a hard block cracks on its first hit
        if (code == Cell::kHard) {
            block->setInit("hground_break01");
            makeHardGroundParticle(block->position());
        }
        block->setHP(hits);
        return;
    }

    Vec2 cell{float(column), float(row)};
    if (code == Cell::kHard) { // a hard block breaks, and costs life
        playEffect("se_break_wood.mp3");
        Vec2 window = convertToWorldSpace(block->position());
        addComboParticle(column, row, Cell::kHard);
        removeSprite(cell, -1, 0);
        gs->board[column][row] = Cell::kNone;
        setHPDamage(20);
        if (PlayHUD* h = hud()) h->addHPDamageSprite(window);
        return;
    }

    gs->searchPoints.clear();
    gs->checkFourDirection(column, row, code);
    std::vector<Vec2> group = gs->searchPoints;
    if (group.empty()) {
        addComboParticle(column, row, code);
        removeSprite(cell, -1, 0);
        gs->board[column][row] = Cell::kNone;
        return;
    }
    for (std::size_t i = 0; i < group.size(); ++i) {
        int pc = int(group[i].x), pr = int(group[i].y);
        addComboParticle(pc, pr, code);
        removeSprite(group[i], i + 1 == group.size() ? -1 : 0, 0);
        gs->board[pc][pr] = Cell::kNone;
    }
}

void PlayLayer::moveDown() {
    GameSettings* gs = settings();
    if (gs->getGameOver() || player_->getStatus() == GRSprite::kMoving) return;
    int c = playerColumn();
    int r = gs->getStartY();
    if (r < 0 || c < 0 || c >= kColumns) return;
    int code = gs->board[c][r];
    GRSprite* block = getGRSprite(c, r);
    if (block == nullptr || block->positionY() > player_->positionY()) return;

    if (block->getTmpColor() == Cell::kClearGround) {
        player_->setStatus(GRSprite::kMoving);
        if (checkGame()) {
            endTime_ = running_sec();
            goalReached_ = true;
        }
        clearGroundDigged();
        return;
    }
    if (block->getTmpColor() == Cell::kBreak) return refuseDig(block); // break blocks cannot be dug
    digBlock(block, c, r, code, Dig::Down);
    player_->setStatus(GRSprite::kResting);
}

void PlayLayer::refuseDig(GRSprite* block) {
    // The steel plate only shudders and clanks, so the player knows the dig was refused. It
    // turns rather than moves: a fall that starts meanwhile takes its position as it is.
    playEffect("se_steel.mp3");
    block->stopActionByTag(kRefuseShakeTag);
    block->setRotation(0);
    auto shake = Sequence::create(RotateBy::create(0.04f, 7), RotateBy::create(0.08f, -14),
                                  RotateBy::create(0.08f, 12), RotateBy::create(0.05f, -5));
    shake->setTag(kRefuseShakeTag);
    block->runAction(std::move(shake));
}

void PlayLayer::walk(float dx) {
    player_->setPosition(player_->positionX() + dx, player_->positionY());
    player_->setStatus(GRSprite::kResting);
}

void PlayLayer::moveLeft() {
    GameSettings* gs = settings();
    if (gs->getGameOver() || player_->getStatus() == GRSprite::kMoving) return;
    int c = playerColumn();
    int r = gs->getStartY() + 1;
    if (c - 1 < 0) return;
    GRSprite* block = getGRSprite(c - 1, r);
    if (block == nullptr || block->getStatus() == GRSprite::kMoving) {
        if (!checkMoveCollisionLeft(c - 1)) walk(-kCellSize);
        return;
    }
    int code = block->getTmpColor();
    if (isItem(code)) {
        walk(-kCellSize); // the pick-up test collects it
    } else if (code == Cell::kBreak) {
        refuseDig(block);
    } else {
        digBlock(block, c - 1, r, code, Dig::Left);
    }
}

void PlayLayer::moveRight() {
    GameSettings* gs = settings();
    if (gs->getGameOver() || player_->getStatus() == GRSprite::kMoving) return;
    int c = playerColumn();
    int r = gs->getStartY() + 1;
    if (c + 1 > 7) return;
    GRSprite* block = getGRSprite(c + 1, r);
    if (block == nullptr || block->getStatus() == GRSprite::kMoving) {
        // Above the top row (before the first fall) nothing can fall beside the player.
        if (r >= 55 || !checkMoveCollisionRight(c + 1)) walk(kCellSize);
        return;
    }
    int code = block->getTmpColor();
    if (isItem(code)) {
        walk(kCellSize);
    } else if (code == Cell::kBreak) {
        refuseDig(block);
    } else {
        digBlock(block, c + 1, r, code, Dig::Right);
    }
}

// --- rectangle tests -------------------------------------------------------------------------

Rect PlayLayer::getRect(Vec2 centre, float, float, float) {
    return Rect(std::trunc(centre.x - 20.f), std::trunc(centre.y - 20.f), 40.f, 40.f);
}

int PlayLayer::getCollisionRight(const Rect& a, const Rect& b) {
    return (b.maxX() > a.minX() && b.maxY() > a.minY()) ? Collision::kRight : Collision::kNone;
}

int PlayLayer::getCollisionLeft(const Rect& a, const Rect& b) {
    return (b.minX() < a.maxX() && b.maxY() > a.minY()) ? Collision::kLeft : Collision::kNone;
}

int PlayLayer::getCollisionDown(const Rect& a, const Rect& b) {
    return b.minY() < a.maxY() ? Collision::kDown : Collision::kNone;
}

int PlayLayer::getCollisionTop(const Rect& a, const Rect& b) {
    return a.minY() + 20.f < b.maxY() ? Collision::kTop : Collision::kNone;
}

namespace {

// A falling ground block near the player's height blocks a side step into its column.
bool blocksStep(GRSprite* block, PlayerSprite* player, float dx, bool right) {
    if (block->getStatus() != GRSprite::kMoving) return false;
    float py = player->positionY(), by = block->positionY();
    if (!(py + 40 >= by - 20 && py - 40 <= by + 20)) return false;
    Rect a = PlayLayer::getRect(block->position());
    Rect b = PlayLayer::getRect(player->position() + Vec2(dx, 0));
    int hit = right ? PlayLayer::getCollisionRight(a, b) : PlayLayer::getCollisionLeft(a, b);
    int code = block->getTmpColor();
    return hit != Collision::kNone && Cell::isGround(code);
}

} // namespace

bool PlayLayer::checkMoveCollisionLeft(int column) {
    for (int r = kTopRow; r >= 0; --r) {
        GRSprite* block = getGRSprite(column, r);
        if (block && blocksStep(block, player_, -kCellSize, false)) return true;
    }
    return false;
}

bool PlayLayer::checkMoveCollisionRight(int column) {
    for (int r = kTopRow; r >= 0; --r) {
        GRSprite* block = getGRSprite(column, r);
        if (block && blocksStep(block, player_, kCellSize, true)) return true;
    }
    return false;
}

// --- the player's fall -----------------------------------------------------------------------

void PlayLayer::checkPlayerDrop(float) {
    if (player_->getStatus() == GRSprite::kMoving) return;
    int s = settings()->getStartY();
    int c = playerColumn();
    if (c < 0 || c >= kColumns) return;
    float py = player_->positionY();

    GRSprite* support = nullptr;
    int supportRow = 0;
    float best = 0;
    for (int n = s; n >= 0; --n) {
        GRSprite* block = getGRSprite(c, n);
        if (block == nullptr) continue;
        int code = block->getTmpColor();
        if (code < 0 || code > 6 || block->positionY() > py) continue;
        float gap = std::fabs(block->positionY() - py);
        // Only a strictly nearer block replaces the kept one: a tie keeps the higher row.
        if (support == nullptr || gap < best) {
            support = block;
            supportRow = n;
            best = gap;
        }
    }
    if (support == nullptr) return;
    int count = s - supportRow;
    if (count <= 0) return;
    Vec2 target = support->position() + Vec2(0, 40);

    if (support->getStatus() == GRSprite::kMoving) {
        // Ride the falling block down; once it rests, the next check counts the rows.
        player_->setStatus(GRSprite::kMoving);
        player_->runAction(
            Sequence::create(MoveTo::create(count * 0.2f, target),
                             CallFunc::create([this] { playerSpriteDropAnimationDone(); })));
        player_->setDropAnimation();
        return;
    }
    makePlayerDropAnimation(target, count, false);
    for (int i = 0; i < count; ++i) testTick();
}

void PlayLayer::makePlayerDropAnimation(Vec2 target, int rows, bool) {
    player_->setStatus(GRSprite::kMoving);
    player_->runAction(
        Sequence::create(MoveTo::create(rows * 0.2f, target),
                         CallFunc::create([this] { playerSpriteDropAnimationDone(); })));
    player_->setDropAnimation();
}

void PlayLayer::playerSpriteDropAnimationDone() {
    player_->setStatus(GRSprite::kResting);
    // The attack's frames run untagged: a stand started beside them would show through.
    if (!settings()->isAttacking()) player_->setStandAnimation();
}

// --- crush and pick-up -----------------------------------------------------------------------

void PlayLayer::collectItems(int column, int row, GRSprite* item, bool& fallCheckDue) {
    if (!checkItem(item)) fallCheckDue = true;
    // An effect that sets blocks falling (a time drop) may move the item itself to a lower
    // cell; clearing the cell it was found in would then empty another block's cell.
    if (item->tag() != row * 100 + column) {
        column = item->tag() % 100;
        row = item->tag() / 100;
    }
    removeChild(item);
    settings()->board[column][row] = -1;
}

void PlayLayer::checkCollisionWithAllDropGround(float) {
    collideWithDropGround();
}

bool PlayLayer::collideWithDropGround() {
    GameSettings* gs = settings();
    int c = playerColumn();
    int s = gs->getStartY();
    if (s == 53 || c < 0 || c >= kColumns) return false;
    bool acted = false, fallCheckDue = false;
    Rect playerRect = getRect(player_->position());
    for (int n = s + 1; n <= kTopRow; ++n) {
        GRSprite* block = getGRSprite(c, n);
        if (block == nullptr || block->getStatus() != GRSprite::kMoving ||
            block->positionY() < player_->positionY()) {
            continue;
        }
        if (getCollisionTop(getRect(block->position()), playerRect) == Collision::kNone) continue;
        int code = block->getTmpColor();
        if (!isItem(code)) {
            gameOver(); // a falling ground block reached into the player
            return true;
        }
        if (gs->board[c][n] == code) {
            collectItems(c, n, block, fallCheckDue);
            acted = true;
        }
    }
    if (fallCheckDue) {
        gs->setMapBoard();
        makeDropForSprite();
    }
    return acted;
}

void PlayLayer::checkPlayerCollisionUnder(float) {
    collectUnderPlayer();
}

bool PlayLayer::collectUnderPlayer() {
    GameSettings* gs = settings();
    int c = playerColumn();
    if (c < 0 || c >= kColumns) return false;
    bool acted = false, fallCheckDue = false;
    Rect playerRect = getRect(player_->position());
    for (int row = std::min(gs->getStartY() + 10, kTopRow); row >= 5; --row) {
        GRSprite* block = getGRSprite(c, row);
        if (block == nullptr || block->positionY() > player_->positionY()) continue;
        if (getCollisionDown(getRect(block->position()), playerRect) != Collision::kNone &&
            isItem(block->getTmpColor())) {
            collectItems(c, row, block, fallCheckDue);
            acted = true;
        }
    }
    if (fallCheckDue) {
        gs->setMapBoard();
        makeDropForSprite();
    }
    return acted;
}

// --- removal and falls -----------------------------------------------------------------------

void PlayLayer::removeSprite(Vec2 cell, int flag, float delay) {
    GRSprite* block = getGRSprite(int(cell.x), int(cell.y));
    if (block == nullptr) return;
    block->runAction(Sequence::create(
        DelayTime::create(delay),
        CallFunc::create([this, block, flag] { removeSpriteAnimationDone(block, flag); })));
}

void PlayLayer::removeSpriteAnimationDone(GRSprite* block, int flag) {
    GameSettings* gs = settings();
    removeChild(block);
    if (flag == -1) {
        gs->setMapBoard();
        makeDropForSprite();
    }
    gs->setScore(gs->getScore() + 30 * gs->getBonusRatio());
    if (PlayHUD* h = hud()) h->scoreLabel()->setString(std::to_string(gs->getScore()));
    gs->setScoreAnimation(true);
}

void PlayLayer::addComboParticle(int column, int row, int code) {
    GRSprite* block = getGRSprite(column, row);
    if (block == nullptr || code < 0 || code > 5) return;
    addParticle(this, formatInt("remove%02d.plist", code), block->position(), 1);
}

void PlayLayer::makeHardGroundParticle(Vec2 point) {
    addParticle(this, "groundBroken.plist", point, 1);
}

void PlayLayer::makeDropForSprite() {
    GameSettings* gs = settings();
    gs->setAnimation(true);
    for (int c = 0; c < kColumns; ++c) {
        // Bottom up: every destination has been vacated before a block moves into it.
        for (int r = 0; r <= kTopRow; ++r) {
            int a = gs->map[c][r];
            if (a <= 0) continue;
            GRSprite* block = getGRSprite(c, r);
            if (block == nullptr) continue;
            float remaining = 0;
            bool retarget = block->getStatus() == GRSprite::kMoving;
            if (retarget) {
                block->stopAllActions();
                remaining = block->getDropTargetPoint().y - block->positionY();
            }
            block->setStatus(GRSprite::kMoving);
            int d = a + block->getDistance();
            block->setDistance(d);
            Vec2 p = block->position();
            block->setTag((r - a) * 100 + c);
            Vec2 target(p.x, p.y - 40.f * float(a) - std::fabs(remaining));
            block->setDropTargetPoint(target);
            auto t = static_cast<float>(dropTime_ * (d + 1));
            auto land = CallFunc::create([this, block, a] { dropAnimationDone(block, a); });
            if (retarget) {
                block->runAction(Sequence::create(DelayTime::create(0.1f),
                                                  MoveTo::create(t, target), std::move(land)));
            } else {
                block->runAction(Sequence::create(MoveTo::create(0.1f, Vec2(p.x + 3, p.y)),
                                                  MoveTo::create(0.1f, Vec2(p.x - 3, p.y)),
                                                  MoveTo::create(0.1f, Vec2(p.x + 3, p.y)),
                                                  MoveTo::create(0.1f, p),
                                                  MoveTo::create(t, target), std::move(land)));
            }
            gs->board[c][r - a] = gs->board[c][r];
            gs->board[c][r] = -1;
        }
    }
    gs->setAnimation(false);
}

void PlayLayer::dropAnimationDone(GRSprite* block, int) {
    GameSettings* gs = settings();
    block->setStatus(GRSprite::kResting);
    block->setDistance(0);
    int column = block->tag() % 100;
    int row = block->tag() / 100;
    int colour = getGRSpriteColor(column, row);
    int status = getGRSpriteStatus(column, row);
    block->setPosition(40.f * float(column) + 21.f, block->positionY());
    if (colour >= 6 || status != GRSprite::kResting) return;

    gs->searchPoints.clear();
    gs->checkFourDirection(column, row, colour);
    std::vector<Vec2> group = gs->searchPoints;
    if (group.size() < 3) return;
    float windowHeight = engine().director().winSize().height;
    for (std::size_t i = 0; i < group.size(); ++i) {
        int pc = int(group[i].x), pr = int(group[i].y);
        if (GRSprite* member = getGRSprite(pc, pr)) {
            if (convertToWorldSpace(member->position()).y < windowHeight) {
                addParticle(this, formatInt("combo%02d.plist", colour), member->position(), 1);
            }
        }
        removeSprite(group[i], i + 1 == group.size() ? -1 : 0, 0);
        gs->board[pc][pr] = Cell::kNone;
    }
}

// --- life and the end of a run ---------------------------------------------------------------

void PlayLayer::setHPDamage(int amount) {
    GameSettings* gs = settings();
    int life = gs->getHP() - amount;
    if (life <= 0) life = 0;
    PlayHUD* h = hud();
    if (h && life <= 30) h->lifeLabel()->setColor(colors::red);
    gs->setHP(life);
    if (h) h->setLifeString(float(life));
}

void PlayLayer::checkPlayerHP(float) {
    GameSettings* gs = settings();
    if (slowDrain_) {
        if (gs->getHP() <= 0) gameOver();
        --slowDrainCount_;
        if (slowDrainCount_ <= 0) {
            slowDrain_ = false;
            slowDrainCount_ = 30;
            return;
        }
        if (slowDrainCount_ % 3 != 0) return;
    }
    if (gs->getHP() <= 1) gameOver();
    setHPDamage(1);
}

void PlayLayer::gameOver() {
    GameSettings* gs = settings();
    gs->setTime(0);
    unscheduleAllCallbacks();
    stopAllActions();
    for (int r = kTopRow; r >= 0; --r) {
        for (int c = 0; c < kColumns; ++c) {
            if (GRSprite* block = getGRSprite(c, r)) block->stopAllActions();
        }
    }
    player_->stopAllActions();
    player_->unscheduleAllCallbacks();
    gs->setGameOver(true);
    player_->stopAllAnimation();
    player_->setDeadAnimation();
    if (PlayHUD* h = hud()) h->addGameOverString();
}

void PlayLayer::finishGame() {
    stopAllActions();
    unscheduleAllCallbacks();
    unscheduleUpdate();
    // The scene fades out after this while the next run's settings already exist: nothing
    // of this board may land, drop or dig into them.
    for (Node* child : children()) child->stopAllActions();
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r <= 49; ++r) {
            if (GRSprite* block = getGRSprite(c, r)) removeChild(block);
        }
    }
    if (PlayHUD* h = hud()) h->finishGame();
}

PlayStopLayer* PlayLayer::stopLayer() const {
    return PlayRegistry::forPlayerMode(playerMode_).stopLayer;
}

void PlayLayer::setHPCure(int code) {
    GameSettings* gs = settings();
    int amount = code == 7 ? 10 : code == 8 ? 100 : 0;
    int life = gs->getHP() + amount;
    if (life > 99) life = 100;
    PlayHUD* h = hud();
    if (h && life > 30) h->lifeLabel()->setColor(colors::white);
    gs->setHP(life);
    if (h) h->setLifeString(float(life));
}
