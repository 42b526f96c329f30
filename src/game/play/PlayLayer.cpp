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
#include "hud/PlayRegistry.h"
#include "model/DigRun.h"
#include "play/PlayLayerShared.h"
#include "shell/SoundController.h"
#include "shell/Util.h"
#include "state/GameSettings.h"

using namespace moth;
using namespace playshared;

// Shows the run's grid as block sprites and turns input and timers into moves, digs and falls.
// startRun builds the rows and drops the player in; when he lands, startAnimationDone starts the
// timers. A dig or pick-up can lead to makeDropForSprite, whose landings in dropAnimationDone may
// clear a group and start more falls. checkPlayerDrop then lowers the player and calls testTick
// for the rows he passes. DigRun holds the rules and reports back through runEvent. A block's tag
// is its cell, which ties sprites to the grid.
PlayLayer::PlayLayer(int playerMode) : playerMode_(playerMode == 0 ? 0 : 1) {
    PlayRegistry& registry = PlayRegistry::forPlayerMode(playerMode_);
    registry.layer = this;
    registry.controls = this;
    registry.board = this;
}

PlayLayer::~PlayLayer() {
    // A stale registry pointer must read as null, never dangle.
    for (PlayRegistry* r : {&PlayRegistry::arcade(), &PlayRegistry::story()}) {
        // Cleared just where the pointer is still this layer: a newer layer may have registered
        // itself before this one is destroyed, and its entry must stay.
        if (r->layer == this) r->layer = nullptr;
        if (r->controls == this) r->controls = nullptr;
    }
    PlayRegistry::forgetBoard(this);
    if (GameSettings::exists()) settings()->run().removeObserver(this);
}

DigRun& PlayLayer::run() {
    return settings()->run();
}

PlayLayer* PlayLayer::forPlayerMode(int playerMode) {
    return PlayRegistry::forPlayerMode(playerMode).layer;
}

GameSettings* PlayLayer::settings() {
    return GameSettings::sharedSettings();
}

void PlayLayer::playEffect(const char* file) {
    SoundController::playEffect(file);
}

double PlayLayer::levelReal(const std::string& file, const char* format, int n) {
    return DigRun::levelReal(file, format, n);
}

// --- blocks by cell --------------------------------------------------------------------------

GRSprite* PlayLayer::getGRSprite(int column, int row) const {
    // The tag names the cell a block belongs to, not where it is drawn. A falling block already
    // carries its destination's tag, so it is found there while it is still higher up on screen.
    Node* node = getChildByTag(cellTag(column, row));
    // The collision checks ask for whole columns every step, and nearly every answer is a
    // plain block: its exact type is told apart without the full cast.
    if (node && typeid(*node) == typeid(GRSprite)) return static_cast<GRSprite*>(node);
    // Takes the remaining cases: subclasses of GRSprite are cast, while an empty cell or another
    // kind of node gives null, which callers must test for.
    return dynamic_cast<GRSprite*>(node);
}

int PlayLayer::getGRSpriteStatus(int column, int row) {
    GRSprite* block = getGRSprite(column, row);
    return block ? block->getStatus() : BlockBoard::kNoBlock;
}

int PlayLayer::getGRSpriteColor(int column, int row) {
    GRSprite* block = getGRSprite(column, row);
    return block ? block->getTmpColor() : Cell::kNone;
}

std::string PlayLayer::blockFrameName(int code) const {
    return formatInt(blockFrameFormat(), code);
}

int PlayLayer::playerColumn() const {
    // Worked out from the drawn position, so player_ must exist and the result changes as soon as
    // he is moved.
    return static_cast<int>(settings()->getArrayPoint(player_->position()).x);
}

double PlayLayer::runSeconds() const {
    return run().runSeconds(running_sec());
}

bool PlayLayer::checkGame() {
    return run().goalMet();
}

double PlayLayer::getStartTime() const {
    return run().startTime();
}
bool PlayLayer::isGoalReached() const {
    return run().isGoalReached();
}
double PlayLayer::getDropTime() const {
    return run().dropTime;
}
void PlayLayer::setDropTime(double t) {
    run().dropTime = t;
}
int PlayLayer::getTimeDropCount() const {
    return run().timeDropCount;
}
bool PlayLayer::isSlowDrain() const {
    return run().slowDrain;
}
void PlayLayer::setSlowDrain(bool v) {
    run().slowDrain = v;
}
int PlayLayer::getSlowDrainCount() const {
    return run().slowDrainCount;
}
int PlayLayer::getAttackRow() const {
    return run().attackRow();
}

int PlayLayer::groundUnderPlayer() const {
    if (player_ == nullptr || player_->getStatus() != GRSprite::kResting) return Cell::kNone;
    const int c = playerColumn();
    // The row at startY is the one the player stands on. A block there counts as ground when it is
    // drawn below him and at rest; a falling one gives kNone.
    const GRSprite* block = getGRSprite(c, settings()->getStartY());
    if (block == nullptr || block->positionY() >= player_->positionY() ||
        block->getStatus() != GRSprite::kResting)
        return Cell::kNone;
    return block->getTmpColor();
}

Vec2 PlayLayer::windowPointOf(int column, int row) const {
    // Cells are a block apart from the player's, who stands on the row over startY.
    constexpr float kCell = 40; // a block's size on the board
    if (player_ == nullptr) return convertToWorldSpace(Vec2(0, 0));
    // With the player in column 4, a request for column 6 and row startY + 3 gives an offset of 2
    // cells each way, so 80 right and 80 up from him.
    const Vec2 at = player_->position() + Vec2(float(column - playerColumn()) * kCell,
                                               float(row - (settings()->getStartY() + 1)) * kCell);
    return convertToWorldSpace(at);
}

void PlayLayer::shakeBoard(float amplitude) {
    // Sideways only, by moves that add up to nothing: the camera moves the layer up and down
    // meanwhile, and a shake cut short is put back where it began.
    if (getActionByTag(kBoardShakeTag)) {
        // The old shake must be stopped and its offset undone before the base x is read below, or
        // a half-done shake would become the new base and the board would creep sideways.
        stopActionByTag(kBoardShakeTag);
        setPosition(shakeBaseX_, positionY());
    }
    shakeBaseX_ = positionX();
    lastShake_ = amplitude;
    const float a = amplitude;
    // For an amplitude of 10 the moves are 10, -20, 15 and -5, which sum to 0 over 0.18 seconds.
    auto shake = Sequence::create(
        MoveBy::create(0.03f, Vec2(a, 0)), MoveBy::create(0.06f, Vec2(-2 * a, 0)),
        MoveBy::create(0.05f, Vec2(1.5f * a, 0)), MoveBy::create(0.04f, Vec2(-0.5f * a, 0)));
    shake->setTag(kBoardShakeTag);
    runAction(std::move(shake));
}

float PlayLayer::clearOfPlayerY(Vec2 at, Size size) const {
    if (!player_) return at.y;
    // The miner fills its cell; a small gap keeps the text off his helmet.
    constexpr float kGap = 4.f;
    Vec2 p = convertToWorldSpace(player_->position());
    float half = kCellSize / 2;
    // The point is the centre of the text, so half its size is added on each side. Clear on one of
    // the three sides is enough to keep the wanted height.
    bool besideHim = std::fabs(at.x - p.x) >= size.width / 2 + half;
    bool aboveHim = at.y - size.height / 2 >= p.y + half + kGap;
    bool belowHim = at.y + size.height / 2 <= p.y - half;
    if (besideHim || aboveHim || belowHim) return at.y;
    // Lifts the text just over the player: with him at window y 100 and text 30 high, the new
    // centre is 100 + half a cell + 4 + 15.
    return p.y + half + kGap + size.height / 2;
}

// --- building rows ---------------------------------------------------------------------------

GRSprite* PlayLayer::addBlock(int column, int row, Vec2 at) {
    // The code comes from the settings' grid, so the grid must be filled before rows are built.
    // Callers skip kNone cells.
    int code = settings()->board[column][row];
    auto block = std::make_unique<GRSprite>();
    block->setInit(blockFrameName(code));
    block->setTmpColor(code);
    // A hard block takes two hits, and digBlock relies on this count to tell the cracking hit from
    // the breaking one.
    block->setHP(code == Cell::kHard ? 2 : 1);
    block->setScale(kBlockScale);
    block->setStatus(GRSprite::kResting);
    block->setPosition(at);
    // Remembers the lowest block built so far. testTick and addPuzzle hang later rows beneath it,
    // so a block placed without this step would be overlapped by them.
    if (at.y < lowestY_) lowestY_ = static_cast<int>(at.y);
    return addChild(std::move(block), 0, cellTag(column, row));
}

void PlayLayer::buildRowAtGrid(int row, int gridRow) {
    // Rows outside the grid are ignored, which lets callers run a few rows past the end without
    // their own check.
    if (row < 0 || row > kTopRow) return;
    for (int c = 0; c < kColumns; ++c) {
        if (settings()->board[c][row] == Cell::kNone) continue;
        addBlock(c, row, settings()->getLocationPoint(Vec2(float(c), float(gridRow))));
    }
}

void PlayLayer::buildRowAtY(int row, float y) {
    if (row < 0 || row > kTopRow) return;
    for (int c = 0; c < kColumns; ++c) {
        if (settings()->board[c][row] == Cell::kNone) continue;
        // Just x is taken from the grid lookup; the height is the caller's, because boards after
        // the first are stacked by y and no longer line up with grid rows.
        float x = settings()->getLocationPoint(Vec2(float(c), float(displayRow_))).x;
        addBlock(c, row, Vec2(x, y));
    }
}

void PlayLayer::startRun(const std::string& levelListFile, int settingsMode) {
    GameSettings* gs = settings();
    SoundController::playMusic("bgm.mp3");
    runLevelList_ = levelListFile;
    runSettingsMode_ = settingsMode;
    // Comes before the rows are built, since addBlock reads the grid and the arcade tile set is
    // picked by the level held in settings.
    gs->initGame(1, levelListFile);
    gs->setMode(settingsMode);
    // Paired with removeObserver in finishGame and in the destructor; an observer left behind
    // would be called after the layer is gone.
    run().addObserver(this);

    displayRow_ = 4;
    lowestY_ = 0;
    firstBoard_ = true;
    inputBusy_ = false;
    // kTopRow goes on grid row 4, right under the player's landing cell on row 5, and lower rows
    // follow one step down at a time. The loop goes five rows past endY, the same lead that
    // testTick keeps up.
    for (int r = kTopRow; r >= gs->getEndY() - 5; --r) {
        buildRowAtGrid(r, displayRow_);
        --displayRow_;
    }
    showGroundAhead();

    // A story goal of 0 is reached at once; an arcade goal of 0 means none.
    run().startRun(goalDistance(), playerMode_ != 0, timesTheRun(), startDropTime());
    // The entry comes last: the player's column is stored in the run, which has to be started by
    // then.
    playerFirstMove();
}

void PlayLayer::testTick() {
    // Moves the run down one row, so it must be called once per row the player falls. Everything
    // below uses the new endY: one scrolled-away row range is cleared and one row is added at the
    // bottom.
    run().descend();
    removeOutRangeSprite();
    int e = run().endY;

    int r = e - 5;
    if (r < 0) return; // nothing is left to build below the floor
    if (firstBoard_) {
        buildRowAtGrid(r, displayRow_);
    } else {
        // On later boards the row is placed by height, 40 under the lowest block. displayRow_ then
        // serves just the x lookup, so it is put back to a row on the grid.
        displayRow_ = 4;
        buildRowAtY(r, float(lowestY_ - 40));
    }
    --displayRow_;
    showGroundAhead();
}

void PlayLayer::removeOutRangeSprite() {
    GameSettings* gs = settings();
    int s = gs->getStartY();
    // The rows more than twelve above the player have scrolled away.
    constexpr int kRowsKept = 12;
    // Nothing lies that far above the player yet. Otherwise, with startY at 20, rows 33 and up are
    // removed.
    if (kRowsKept >= GameSettings::kRows - s) return;
    for (int c = 0; c < kColumns; ++c) {
        for (int r = kTopRow; r > s + kRowsKept; --r) {
            // Sprite and cell go together, because falls are worked out from the run but carried
            // out on the sprites.
            if (GRSprite* block = getGRSprite(c, r)) removeChild(block);
            run().clearCell(c, r);
        }
    }
}

void PlayLayer::addPuzzle() {
    GameSettings* gs = settings();
    displayRow_ = 4;
    // Taken once before the loop, as addBlock lowers lowestY_ while rows are added. With the
    // lowest block at -1000 the new top row sits at -1360 and the next at -1400, leaving a gap
    // between the boards.
    float y = float(lowestY_ - 360);
    for (int r = kTopRow; r >= gs->getEndY() - 5; --r) {
        buildRowAtY(r, y);
        y -= 40;
        --displayRow_;
    }
    showGroundAhead();
}

// --- entry, timers, camera -------------------------------------------------------------------

void PlayLayer::playerFirstMove() {
    auto player = std::make_unique<PlayerSprite>(playerMode_);
    player->setInit("wstop00");
    // Starts 360 over cell (4, 5). The first move here and the eight in
    // playerFirstMoveAnimationDone cover 40 each, 9 x 40 = 360, so he ends exactly on the cell.
    player->setPosition(settings()->getLocationPoint(Vec2(4, 5)) + Vec2(0, 360));
    player->setScale(kBlockScale);
    // Moving: no direction is taken while the player drops in.
    player->setStatus(GRSprite::kMoving);
    // The layer owns the sprite; player_ is a plain pointer to it. It has to be set before
    // playerColumn() is called on the next line.
    player_ = addChild(std::move(player), 0, PlayerSprite::kTag);
    run().playerColumn = playerColumn();
    player_->setDropAnimation();

    // The board starts 360 low, shifted by how far the camera height differs from 300, and climbs
    // back during the entry while the player drops.
    setPosition(positionX(), positionY() - 360 + (cameraHeight() - 300.f));
    runAction(MoveBy::create(0.3f, Vec2(0, 80)));
    player_->runAction(
        Sequence::create(MoveBy::create(0.3f, Vec2(0, -40)),
                         CallFunc::create([this] { playerFirstMoveAnimationDone(1); })));
}

void PlayLayer::playerFirstMoveAnimationDone(int step) {
    runAction(MoveBy::create(0.3f, Vec2(0, 40)));
    // Calls 1 to 8 start another 40 drop; call 9 finds the player on his cell and ends the entry.
    // The board's move above still runs on that ninth call.
    if (step > 8) {
        player_->setStandAnimation();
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
            // A check that acted stores kNever, so a second firing in the same step looks again,
            // since the board has changed. A check that did nothing stores the step number, and
            // the repeat is skipped.
            idleStep = collideWithDropGround() ? kNever : step;
        },
        collisionInterval());
    schedule(
        kPickUpTimer,
        [this, idleStep = kNever](float) mutable {
            const std::uint64_t step = engine().director().stepIndex();
            if (step == idleStep) return;
            // The same skip as for falling blocks, with its own idleStep, so an idle answer from
            // one check does not silence the other.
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
    // Opens the board to input: movePlayer and checkPlayerDrop both turn away a moving player,
    // which is what held them off during the entry.
    player_->setStatus(GRSprite::kResting);
    run().entryDone(running_sec()); // the HUD's "Start!"
}

void PlayLayer::checkDisplayPosition(float) {
    // Up and down only, and by a move that adds to others: a board shake meanwhile moves the
    // layer sideways, and a move to a fixed point would keep whatever offset it began at.
    float y = std::fabs(player_->positionY() - cameraHeight());
    // The moves are relative, so an unfinished one must be stopped or its remainder would be added
    // to the new one.
    stopActionByTag(kCameraMoveTag);
    auto move = MoveBy::create(0.5f, Vec2(0, y - positionY()));
    move->setTag(kCameraMoveTag);
    runAction(std::move(move));
}

// --- moves -----------------------------------------------------------------------------------

void PlayLayer::movePlayer(int direction) {
    if (inputBusy_ || settings()->isAttacking() || player_ == nullptr ||
        player_->getStatus() == GRSprite::kMoving) {
        return;
    }
    // Guards against a second move starting from inside this one. The flag is dropped after the
    // switch, so the move methods may return early without locking the input.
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
    // Hits left after this one. An ordinary block goes from 1 to 0 and is removed; a hard block
    // goes from 2 to 1 and stays, then breaks on the next dig.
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
        // Read now, while the block is still on the layer, because removeSprite schedules its
        // removal and the run is given the point after that.
        Vec2 window = convertToWorldSpace(block->position());
        addComboParticle(column, row, Cell::kHard);
        removeSprite(cell, kStartsFalls, 0);
        run().hardBlockBroken(column, row, window);
        return;
    }

    std::vector<Vec2> group = run().groupAt(BlockBoard::forMode(gs->getMode()), column, row, code);
    // With no group to clear, the dug block goes alone and is reported as a chain of 1.
    if (group.empty()) {
        addComboParticle(column, row, code);
        removeSprite(cell, kStartsFalls, 0);
        run().removeBlock(column, row, code, 1, DigEvent::Cause::Dig);
        return;
    }
    const int chain = static_cast<int>(group.size());
    for (std::size_t i = 0; i < group.size(); ++i) {
        int pc = int(group[i].x), pr = int(group[i].y);
        addComboParticle(pc, pr, code);
        // The last block carries kStartsFalls. In a group of four the first three pass kNoFalls,
        // so one fall pass serves the whole group instead of four on a half-cleared board.
        removeSprite(group[i], i + 1 == group.size() ? kStartsFalls : kNoFalls, 0);
        run().removeBlock(pc, pr, code, chain, DigEvent::Cause::Dig);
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
    // A block whose sprite is drawn above the player is not underfoot, even if its tag already
    // names this cell.
    if (block == nullptr || block->positionY() > player_->positionY()) return;

    if (block->getTmpColor() == Cell::kClearGround) {
        // Marked moving first, so input and the drop check leave the player alone once the clear
        // ground is dug. The goal is tested before clearGroundDigged, while the run still stands
        // on this board.
        player_->setStatus(GRSprite::kMoving);
        if (checkGame()) run().reachGoal(running_sec());
        clearGroundDigged();
        return;
    }
    if (block->getTmpColor() == Cell::kBreak) return refuseDig(block); // break blocks cannot be dug
    digBlock(block, c, r, code, Dig::Down);
    // The player stays at rest after the dig; the drop timer notices the missing floor and starts
    // his fall.
    player_->setStatus(GRSprite::kResting);
}

void PlayLayer::refuseDig(GRSprite* block) {
    // The steel plate only shudders and clanks, so the player knows the dig was refused. It
    // turns rather than moves: a fall that starts meanwhile takes its position as it is.
    playEffect("se_steel.mp3");
    // An unfinished shudder is stopped and the block set upright, so quick repeated digs do not
    // leave it tilted. The turns 7, -14, 12 and -5 add up to 0.
    block->stopActionByTag(kRefuseShakeTag);
    block->setRotation(0);
    auto shake = Sequence::create(RotateBy::create(0.04f, 7), RotateBy::create(0.08f, -14),
                                  RotateBy::create(0.08f, 12), RotateBy::create(0.05f, -5));
    shake->setTag(kRefuseShakeTag);
    block->runAction(std::move(shake));
}

void PlayLayer::walk(float dx) {
    player_->setPosition(player_->positionX() + dx, player_->positionY());
    // Updated after the move, because playerColumn() reads the sprite's position.
    run().playerColumn = playerColumn();
    player_->setStatus(GRSprite::kResting);
}

void PlayLayer::moveLeft() {
    GameSettings* gs = settings();
    if (gs->getGameOver() || player_->getStatus() == GRSprite::kMoving) return;
    int c = playerColumn();
    // The player occupies the row over startY, so his neighbours are looked up there and not on
    // the floor row.
    int r = gs->getStartY() + 1;
    if (c - 1 < 0) return;
    GRSprite* block = getGRSprite(c - 1, r);
    if (block == nullptr || block->getStatus() == GRSprite::kMoving) {
        // An empty cell, or one claimed by a falling block, can be entered unless a falling ground
        // block is close to the player's height in that column.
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
    if (c + 1 >= kColumns) return;
    GRSprite* block = getGRSprite(c + 1, r);
    if (block == nullptr || block->getStatus() == GRSprite::kMoving) {
        // Above the top row (before the first fall) nothing can fall beside the player.
        if (r >= GameSettings::kRows || !checkMoveCollisionRight(c + 1)) walk(kCellSize);
        return;
    }
    int code = block->getTmpColor();
    // Items are walked into rather than dug, as on the left; collectUnderPlayer picks them up once
    // the rectangles overlap.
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
    // A 40 by 40 box around the centre, with its corner cut toward zero: centre (100.7, -30.5)
    // gives the corner (80, -50).
    return Rect(std::trunc(centre.x - 20.f), std::trunc(centre.y - 20.f), 40.f, 40.f);
}

int PlayLayer::getCollisionRight(const Rect& a, const Rect& b) {
    // Tests two edges and not a full overlap, so the caller must have narrowed the choice by
    // column and height. Edges that just touch do not count.
    return (b.maxX() > a.minX() && b.maxY() > a.minY()) ? Collision::kRight : Collision::kNone;
}

int PlayLayer::getCollisionLeft(const Rect& a, const Rect& b) {
    return (b.minX() < a.maxX() && b.maxY() > a.minY()) ? Collision::kLeft : Collision::kNone;
}

int PlayLayer::getCollisionDown(const Rect& a, const Rect& b) {
    // With the player centred at 100 his box begins at 80. A block centred at 60 ends at 80 and is
    // no hit, while one at 61 is. Columns are not compared, so both must share one.
    return b.minY() < a.maxY() ? Collision::kDown : Collision::kNone;
}

int PlayLayer::getCollisionTop(const Rect& a, const Rect& b) {
    // A falling block must reach well into the player. With him centred at 100 his top is 120: a
    // block centred at 121 gives 101 + 20 = 121, no hit, and at 119 gives 119, a hit.
    return a.minY() + 20.f < b.maxY() ? Collision::kTop : Collision::kNone;
}

namespace {

// A falling ground block near the player's height blocks a side step into its column.
bool blocksStep(GRSprite* block, PlayerSprite* player, float dx, bool right) {
    if (block->getStatus() != GRSprite::kMoving) return false;
    float py = player->positionY(), by = block->positionY();
    // Lets through blocks whose centre is at most 60 above or below the player's, that is a block
    // and a half.
    if (!(py + 40 >= by - 20 && py - 40 <= by + 20)) return false;
    Rect a = PlayLayer::getRect(block->position());
    Rect b = PlayLayer::getRect(player->position() + Vec2(dx, 0));
    int hit = right ? PlayLayer::getCollisionRight(a, b) : PlayLayer::getCollisionLeft(a, b);
    int code = block->getTmpColor();
    return hit != Collision::kNone && Cell::isGround(code);
}

} // namespace

bool PlayLayer::checkMoveCollisionLeft(int column) {
    // The whole column is searched, because a falling block is tagged with its landing row and
    // that row says nothing about its present height.
    for (int r = kTopRow; r >= 0; --r) {
        GRSprite* block = getGRSprite(column, r);
        if (block && blocksStep(block, player_, -kCellSize, false)) return true;
    }
    return false;
}

bool PlayLayer::checkMoveCollisionRight(int column) {
    // As on the left, the row of a falling block cannot be used to shorten the search.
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
        // Only floor blocks level with or below the player can hold him, judged by drawn height,
        // since a falling block may still be above him.
        if (!Cell::isFloor(code) || block->positionY() > py) continue;
        float gap = std::fabs(block->positionY() - py);
        // Only a strictly nearer block replaces the kept one: a tie keeps the higher row.
        if (support == nullptr || gap < best) {
            support = block;
            supportRow = n;
            best = gap;
        }
    }
    if (support == nullptr) return;
    // Rows to fall. With startY at 30 and support on row 27 it is 3, a fall of 0.6 seconds;
    // support on row 30 gives 0 and he stays put.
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
    // The run moves down at once while the sprite is still falling, so startY already fits the
    // landing row when the player comes to rest.
    for (int i = 0; i < count; ++i) testTick();
}

void PlayLayer::makePlayerDropAnimation(Vec2 target, int rows, bool) {
    // The moving status keeps input and further drop checks out until
    // playerSpriteDropAnimationDone sets him resting again.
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
    // The flag is set and not cleared here, so a caller collecting several items runs one fall
    // pass at the end.
    if (!checkItem(item)) fallCheckDue = true;
    // An effect that sets blocks falling (a time drop) may move the item itself to a lower
    // cell; clearing the cell it was found in would then empty another block's cell.
    if (item->tag() != cellTag(column, row)) {
        column = tagColumn(item->tag());
        row = tagRow(item->tag());
    }
    removeChild(item);
    run().clearCell(column, row);
}

void PlayLayer::checkCollisionWithAllDropGround(float) {
    collideWithDropGround();
}

bool PlayLayer::collideWithDropGround() {
    GameSettings* gs = settings();
    int c = playerColumn();
    int s = gs->getStartY();
    // On the row under the start nothing can fall onto the player yet.
    if (s == kTopRow - 1 || c < 0 || c >= kColumns) return false;
    bool acted = false, fallCheckDue = false;
    Rect playerRect = getRect(player_->position());
    for (int n = s + 1; n <= kTopRow; ++n) {
        GRSprite* block = getGRSprite(c, n);
        // Looks for blocks in the player's column that are falling and not yet below him; resting
        // ones cannot crush him.
        if (block == nullptr || block->getStatus() != GRSprite::kMoving ||
            block->positionY() < player_->positionY()) {
            continue;
        }
        if (getCollisionTop(getRect(block->position()), playerRect) == Collision::kNone) continue;
        int code = block->getTmpColor();
        if (!isItem(code)) {
            run().crush(c, n, code); // a falling ground block reached into the player
            // A crush ends the check at once, leaving any higher blocks in the column unexamined.
            return true;
        }
        // An item is taken only while the grid still holds its code in this cell, so a sprite out
        // of step with its cell is left alone.
        if (gs->board[c][n] == code) {
            collectItems(c, n, block, fallCheckDue);
            acted = true;
        }
    }
    // Done after the loop, since the fall pass gives blocks new tags and the loop finds them by
    // tag.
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
    // Starts above startY because the player's own row is startY + 1, and items falling in his
    // column may be tagged higher. The start is held to kTopRow, so near the top fewer than ten
    // rows are added.
    for (int row = std::min(gs->getStartY() + 10, kTopRow); row >= DigRun::kClearGroundRows;
         --row) {
        GRSprite* block = getGRSprite(c, row);
        if (block == nullptr || block->positionY() > player_->positionY()) continue;
        if (getCollisionDown(getRect(block->position()), playerRect) != Collision::kNone &&
            isItem(block->getTmpColor())) {
            collectItems(c, row, block, fallCheckDue);
            acted = true;
        }
    }
    // As in collideWithDropGround, falls wait until the walk through the column is over.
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
    // The removal is an action of the block itself, so stopping the block's actions before it runs
    // would also cancel the removal. An empty cell is ignored above.
    block->runAction(Sequence::create(
        DelayTime::create(delay),
        CallFunc::create([this, block, flag] { removeSpriteAnimationDone(block, flag); })));
}

void PlayLayer::removeSpriteAnimationDone(GRSprite* block, int flag) {
    // The sprite goes before the fall pass, which could otherwise find it by its tag. The layer
    // owned it, so the pointer is not used after this.
    removeChild(block);
    if (flag == kStartsFalls) {
        settings()->setMapBoard();
        makeDropForSprite();
    }
    run().blockCleared();
}

void PlayLayer::addComboParticle(int column, int row, int code) {
    // The effect needs the sprite's position, so callers ask for it before removing the block.
    // Codes that are not ground have no effect here.
    GRSprite* block = getGRSprite(column, row);
    if (block == nullptr || !Cell::isGround(code)) return;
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
            int a = run().fallOf(c, r);
            if (a <= 0) continue;
            GRSprite* block = getGRSprite(c, r);
            if (block == nullptr) continue;
            float remaining = 0;
            // A block that is already falling is sent further down instead of starting a new fall.
            bool retarget = block->getStatus() == GRSprite::kMoving;
            if (retarget) {
                block->stopAllActions();
                // The drop still to go, negative as the target is lower. It is read after the old
                // actions stop, so the position no longer changes.
                remaining = block->getDropTargetPoint().y - block->positionY();
            }
            block->setStatus(GRSprite::kMoving);
            // Rows add up over a fall that is extended: 1 row more on a block with distance 1
            // gives 2. Landing sets the distance back to 0.
            int d = a + block->getDistance();
            block->setDistance(d);
            Vec2 p = block->position();
            // The block takes its destination's tag at once, so lookups by cell find it there
            // during the fall. Its old cell is free for the block above.
            block->setTag(cellTag(c, r - a));
            // A block bound for 60 and now at 75 has -15 remaining. One more row gives 75 - 40 -
            // 15 = 20, exactly one cell below the old target.
            Vec2 target(p.x, p.y - 40.f * float(a) - std::fabs(remaining));
            block->setDropTargetPoint(target);
            // One unit more than the rows fallen: with a dropTime of 0.1 and 2 rows, the move
            // takes 0.3 seconds. An extended fall uses the summed distance.
            auto t = static_cast<float>(run().dropTime * (d + 1));
            auto land = CallFunc::create([this, block, a] { dropAnimationDone(block, a); });
            if (retarget) {
                // No wobble for a block already in the air, just a short wait before it goes on.
                block->runAction(
                    Sequence::create(DelayTime::create(float(DigRun::kFallTurnSeconds)),
                                     MoveTo::create(t, target), std::move(land)));
            } else {
                // Four shakes of a quarter of the wobble each.
                const auto shake = float(DigRun::kFallWobbleSeconds / 4);
                block->runAction(Sequence::create(MoveTo::create(shake, Vec2(p.x + 3, p.y)),
                                                  MoveTo::create(shake, Vec2(p.x - 3, p.y)),
                                                  MoveTo::create(shake, Vec2(p.x + 3, p.y)),
                                                  MoveTo::create(shake, p),
                                                  MoveTo::create(t, target), std::move(land)));
            }
            run().blockFalls(c, r, a, running_sec());
        }
    }
    gs->setAnimation(false);
}

void PlayLayer::dropAnimationDone(GRSprite* block, int) {
    GameSettings* gs = settings();
    block->setStatus(GRSprite::kResting);
    block->setDistance(0);
    // The cell is read from the tag, because the fall may have been extended after this callback
    // was made.
    int column = tagColumn(block->tag());
    int row = tagRow(block->tag());
    int colour = getGRSpriteColor(column, row);
    int status = getGRSpriteStatus(column, row);
    // A fall extended during the wobble can come down up to 3 to the side, so x is set back to the
    // column. The height from the move is kept.
    block->setPosition(gs->getLocationPoint(Vec2(float(column), 0)).x, block->positionY());
    std::vector<Vec2> group = run().blockLands(BlockBoard::forMode(gs->getMode()), column, row,
                                               colour, status == GRSprite::kResting);
    // No group means the block simply stays where it landed.
    if (group.empty()) return;
    const int chain = static_cast<int>(group.size());
    float windowHeight = engine().director().winSize().height;
    for (std::size_t i = 0; i < group.size(); ++i) {
        int pc = int(group[i].x), pr = int(group[i].y);
        if (GRSprite* member = getGRSprite(pc, pr)) {
            // Members above the top edge of the window get no particles, but they are still
            // removed.
            if (convertToWorldSpace(member->position()).y < windowHeight) {
                addParticle(this, formatInt("combo%02d.plist", colour), member->position(), 1);
            }
        }
        // The last removal starts a new fall pass, whose landings come back to this method; that
        // is how a chain continues.
        removeSprite(group[i], i + 1 == group.size() ? kStartsFalls : kNoFalls, 0);
        run().removeBlock(pc, pr, colour, chain, DigEvent::Cause::Chain);
    }
}

// --- life and the end of a run ---------------------------------------------------------------

void PlayLayer::setHPDamage(int amount) {
    run().damage(amount);
}

void PlayLayer::checkPlayerHP(float) {
    run().lifeTick();
}

void PlayLayer::gameOver() {
    // Just tells the run; the board is frozen in showRunLost when the RunLost event arrives.
    run().lose(DigEvent::Cause::LifeOut);
}

void PlayLayer::showRunLost() {
    unscheduleAllCallbacks();
    // A shake stopped halfway would leave the board off centre, so x is restored while its tag can
    // still be found.
    if (getActionByTag(kBoardShakeTag)) setPosition(shakeBaseX_, positionY());
    stopAllActions();
    for (int r = kTopRow; r >= 0; --r) {
        for (int c = 0; c < kColumns; ++c) {
            // Blocks freeze in mid-air. Their pending landings and removals are dropped with the
            // actions, so nothing clears after the loss.
            if (GRSprite* block = getGRSprite(c, r)) block->stopAllActions();
        }
    }
    player_->stopAllActions();
    player_->unscheduleAllCallbacks();
    player_->stopAllAnimation();
    // Started after the stops above, which would otherwise end the death animation too.
    player_->setDeadAnimation();
}

void PlayLayer::runEvent(const DigEvent& event) {
    // Where the run's rule changes become pictures. Event kinds not listed need nothing from the
    // board and are ignored.
    switch (event.kind) {
    case DigEvent::Kind::RunLost:
        showRunLost();
        break;
    case DigEvent::Kind::AreaEffect:
        showAreaEffect(event.code, event.column, event.row);
        break;
    case DigEvent::Kind::TimeDropStarted:
        showTimeDrop();
        break;
    case DigEvent::Kind::AttackStarted:
        makeAtkAnimation();
        break;
    default:
        break;
    }
}

void PlayLayer::finishGame() {
    stopAllActions();
    unscheduleAllCallbacks();
    unscheduleUpdate();
    // The scene fades out after this while the next run's settings already exist: nothing
    // of this board may land, drop or dig into them.
    for (Node* child : children()) child->stopAllActions();
    constexpr int kBoardRows = 50; // the rows a board builds; the ones above scrolled away
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kBoardRows; ++r) {
            if (GRSprite* block = getGRSprite(c, r)) removeChild(block);
        }
    }
    // From here the run's events no longer reach this layer; the HUD, if there is one, is told to
    // finish last.
    run().removeObserver(this);
    if (PlayHUD* h = PlayRegistry::forPlayerMode(playerMode_).hud) h->finishGame();
}

void PlayLayer::setHPCure(int code) {
    run().cure(code);
}
