// The word-find play layer. The settings singleton holds the board and the answer; this layer
// shows them as tiles, follows the finger and drives the game from countdown to result.
#include "findgame/FindGameLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/core/Engine.h"
#include "engine/scene/ColorLayer.h"
#include "engine/widgets/ParticleEmitter.h"
#include "findgame/FindGameHUD.h"
#include "findgame/FindGameModes.h"
#include "findgame/FindGameSettings.h"
#include "findgame/FindGameSound.h"
#include "play/CustomSprite.h"
#include "shell/AdController.h"
#include "shell/Format.h"
#include "shell/ScreenFit.h"

namespace {

constexpr float kTileMove = 0.3f;
constexpr float kOffBoard = 70.f; // how far beside the screen tiles and question sprites travel
// The timers are scheduled under these keys, and the end of a game stops them by the same key.
constexpr const char* kCountTick = "countTick";
constexpr const char* kInfiniteTick = "infiniteTimerTick";

FindGameSettings* settings() {
    return FindGameSettings::sharedSettings();
}

moth::Size win() {
    return moth::engine().director().winSize();
}

// Returns the sprite before it has a parent, so callers can set its scale and read its size before
// they give it to the layer.
std::unique_ptr<CustomSprite> customSprite(const std::string& frame) {
    auto sprite = std::make_unique<CustomSprite>();
    sprite->setInit(frame);
    return sprite;
}

// Where the trace row's first character sits left of the centre, by its length.
float traceOffset(std::size_t n) {
    // Indexed by the number of letters, 0 to 12: five letters start 45 points left of the centre.
    // Longer traces use 130.
    static constexpr float kOffsets[] = {0, 0, 10, 20, 20, 45, 50, 60, 70, 80, 90, 100, 110};
    return n < std::size(kOffsets) ? kOffsets[n] : 130.f;
}

// The two offsets say how far left of the centre a row starts, for words and for sums. The scale
// is shared by both.
struct QuestionRowLayout {
    float wordOffset, mathOffset, scale;
};

// Longer rows get smaller characters: up to 7 keep 0.3, while 10 go down to 0.18. Lengths outside
// 2 to 11 take the default.
QuestionRowLayout questionRowLayout(int n) {
    switch (n) {
    case 2:
        return {10, 20, 0.3f};
    case 3:
        return {30, 40, 0.3f};
    case 4:
        return {40, 60, 0.3f};
    case 5:
        return {60, 80, 0.3f};
    case 6:
        return {80, 100, 0.3f};
    case 7:
        return {100, 120, 0.3f};
    case 8:
        return {100, 120, 0.25f};
    case 9:
        return {110, 130, 0.22f};
    case 10:
        return {120, 130, 0.18f};
    case 11:
        return {120, 130, 0.15f};
    default:
        return {100, 120, 0.3f};
    }
}

// The letter code on a cell, with x as the first index. The bounds are those of the whole array
// and not of the grid in play; outside them the answer is kEmpty instead of a read past the array.
int cellCode(moth::Vec2 cell) {
    const int x = static_cast<int>(cell.x), y = static_cast<int>(cell.y);
    if (x < 0 || y < 0 || x >= FindGameSettings::kMaxGrid || y >= FindGameSettings::kMaxGrid)
        return FindGameSettings::kEmpty;
    return settings()->letterBoard[x][y];
}

// The emitter frees itself when it is done. A caller that may have to remove it sooner gives it a
// tag, as addClearSprite does.
void addParticle(moth::Node* parent, const char* file, moth::Vec2 at, int z, int tag) {
    auto effect = moth::ParticleEmitter::create(file);
    effect->setPosition(at);
    effect->setAutoRemoveOnFinish(true);
    parent->addChild(std::move(effect), z, tag);
}

} // namespace

// Builds layer and HUD as siblings, the HUD above. Both are registered before the scene is
// entered, so the start in onEnterTransitionDidFinish already finds its HUD.
std::unique_ptr<moth::Scene> FindGameLayer::scene() {
    auto scene = std::make_unique<moth::Scene>();
    // Gives Retry in the HUD a way to build this scene without knowing this class.
    FindBoard::sceneMaker() = [] { return FindGameLayer::scene(); };
    sharedScene_ = scene->addChild(std::make_unique<FindGameLayer>(), 0);
    FindGameHUD::setCurrent(scene->addChild(std::make_unique<FindGameHUD>(), 2));
    return scene;
}

// Registers itself before anything else is set up. The board data is prepared here, but the game
// begins only when the scene's transition has finished.
FindGameLayer::FindGameLayer() {
    sharedScene_ = this;
    FindBoard::setCurrent(this);
    AdController::stopAds();
    AdController::showBannerTop();
    setTouchEnabled(true);
    initPhysics();
    initGame();
}

// A newer layer may have registered itself already, as on Retry, so both pointers are cleared only
// if they still name this one.
FindGameLayer::~FindGameLayer() {
    if (sharedScene_ == this) sharedScene_ = nullptr;
    FindBoard::forget(this);
}

// Starts the game once the fade is over, so the countdown doesn't run behind it. The flag lets a
// second call pass without starting another countdown.
void FindGameLayer::onEnterTransitionDidFinish() {
    moth::Layer::onEnterTransitionDidFinish();
    if (entered_) return;
    entered_ = true;
    if (!settings()->hasQuestions()) {
        // Nothing to ask: the game ends at once instead of waiting on a board that never comes.
        settings()->setGameOver(true);
        addClearSprite();
        return;
    }
    // In category mode the teacher walks in first, then the HUD's bubble appears, and the HUD
    // calls countDown. The other modes count at once.
    if (settings()->getMode() == FindGameModes::kCategoryMode)
        addTeacherSprite(true);
    else
        countDown();
}

// --- set-up ------------------------------------------------------------------------------------

void FindGameLayer::initPhysics() {
    auto back = moth::Sprite::createWithFrame("findbackground");
    ScreenFit::fill(*back);
    addChild(std::move(back), -10, kBackgroundTag);
    FindGameSound::playMusic("findbgm.mp3");
}

// Brings the state to the start of a game and loads the first question. No tile is made yet:
// countDisp does that when the countdown reaches zero.
void FindGameLayer::initGame() {
    lastPoint = {-1, -1};
    const int n = settings()->getMyLevel();
    countDownNumber = 3;
    settings()->run().remainTime = kStartSeconds;
    // Stays locked through the countdown; gameStart opens it.
    touchLocked = true;
    questionSpriteCount = 0;
    // Must come before the two calls below, since getFileName also sets questionKind, which both
    // of them need.
    const std::string file = getFileName();
    settings()->initQuestionBoard(n, questionKind, file);
    if (settings()->hasQuestions()) settings()->setupBoard(n, questionKind);
    addQuesSprite();
}

// Has a side effect besides its result: it sets questionKind from the present choice, or to words
// when there is no row for it.
std::string FindGameLayer::getFileName() {
    const FindGameChoice* row = settings()->choice();
    questionKind = row ? FindGameModes::questionKind(*row) : FindGameSettings::kWordQuestion;
    return settings()->getPuzzleFileName();
}

// Puts up the empty blackboard. The question on it comes later, from addQuesStringSprite.
void FindGameLayer::addQuesSprite() {
    auto board = moth::Sprite::createWithFrame("blackboard");
    board->setPosition(win().width / 2, win().height * 0.74f);
    board->setScaleY(0.6f);
    addChild(std::move(board), -2, kBlackboardTag);
}

// --- start -------------------------------------------------------------------------------------

void FindGameLayer::countDown() {
    // Four steps with a second before each: 3, 2, 1 come after 1, 2 and 3 seconds, and the start
    // after 4.
    runAction(moth::Repeat::create(
        moth::Sequence::create(moth::DelayTime::create(1.f),
                               moth::CallFunc::create([this] { countDisp(); })),
        4));
}

// One step of the countdown. At zero it lays the tiles, shows the start word and opens the game;
// the number then goes to -1, where a further call would do nothing.
void FindGameLayer::countDisp() {
    if (finished_) return;
    FindGameHUD* hud = sharedHUD();
    if (countDownNumber >= 1 && countDownNumber <= 3) {
        if (hud) hud->setCountDownString(countDownNumber);
    } else if (countDownNumber == 0) {
        FindGameSound::playEffect("findse_game_start.mp3");
        for (int x = 0; x < settings()->getMaxGridNumX(); ++x)
            for (int y = 0; y < settings()->getMaxGridNumY(); ++y) addFirstSprite(x, y);
        if (hud) hud->setCountDownString(0);
        gameStart();
    }
    --countDownNumber;
}

// makeTile puts the tile on its own cell. It is then lifted to the row just above the grid, from
// where it drops home.
void FindGameLayer::addFirstSprite(int x, int y) {
    CustomSprite* tile = makeTile(x, y, false, -1);
    const moth::Vec2 home =
        settings()->getLocationPoint({static_cast<float>(x), static_cast<float>(y)});
    tile->setPosition(settings()->getLocationPoint(
        {static_cast<float>(x), static_cast<float>(settings()->getMaxGridNumY())}));
    tile->runAction(moth::EaseBackIn::create(moth::MoveTo::create(kTileMove, home)));
}

// Schedules one of two timers, each ticking once a second: one counts time up, the other runs it
// down. The key used here must match the one that stops it in wordpanelAnimationDone.
void FindGameLayer::gameStart() {
    if (answerCountMode())
        schedule(
            kInfiniteTick, [this](float dt) { infiniteTimerTick(dt); }, 1.f);
    else
        schedule(
            kCountTick, [this](float dt) { countTick(dt); }, 1.f);
    addQuesStringSprite();
    touchLocked = false;
}

// Slides the teacher in from the right edge or out again. With a width of 100 on a 320-point
// screen it starts at 370, just outside, and stops at 280. Each way ends in
// teacherSpriteAnimationDone.
void FindGameLayer::addTeacherSprite(bool in) {
    const moth::Size w = win();
    moth::Node* teacher = getChildByTag(kTeacherTag);
    if (in) {
        auto sprite = moth::Sprite::createWithFrame("teacher");
        teacher = addChild(std::move(sprite), 0, kTeacherTag);
        const float width = teacher->contentSize().width;
        teacher->setPosition(w.width + width / 2, w.height * 0.71f);
        teacher->runAction(moth::Sequence::create(
            moth::MoveTo::create(1.f, {w.width - 0.4f * width, w.height * 0.71f}),
            moth::CallFunc::create([this] { teacherSpriteAnimationDone(true); })));
        return;
    }
    // In the modes without a teacher there is nothing to send away.
    if (teacher == nullptr) return;
    const float width = teacher->contentSize().width;
    teacher->runAction(moth::Sequence::create(
        moth::MoveTo::create(1.f, {w.width + width / 2, w.height * 0.71f}),
        moth::CallFunc::create([this] { teacherSpriteAnimationDone(false); })));
}

void FindGameLayer::teacherSpriteAnimationDone(bool in) {
    if (finished_) return;
    if (!in) {
        removeChildByTag(kTeacherTag);
        return;
    }
    // The HUD's announcement starts the countdown itself. Without a HUD it has to start here, or
    // the game would never begin.
    if (FindGameHUD* hud = sharedHUD())
        hud->addCategoryWordSprite();
    else
        countDown();
}

// --- question row ------------------------------------------------------------------------------

void FindGameLayer::addQuesStringSprite() {
    // A kanji question is one ready-made picture, while words and sums are set character by
    // character.
    if (questionKind == FindGameSettings::kKanjiQuestion)
        addKanjiSprite();
    else
        addWordSprite();
}

// The tag is how removeCurrentGameSprite finds the sprite again, so a row must number its sprites
// from kQuestionTag without gaps.
void FindGameLayer::addQuestionSprite(std::unique_ptr<moth::Node> sprite, int tag, float x,
                                      float y) {
    moth::Node* node = addChild(std::move(sprite), 0, tag);
    node->setPosition(win().width - kOffBoard, y);
    node->runAction(moth::MoveTo::create(kTileMove, {x, y}));
}

void FindGameLayer::addKanjiSprite() {
    const FindGameSettings* s = settings();
    // The frame name joins all the codes of the question, three digits each: 12 and 345 give
    // "k012345".
    std::string frame = "k";
    for (int i = 0; i < s->questionLength; ++i) frame += formatInt("%03d", s->questionVector[i]);
    auto sprite = customSprite(frame);
    sprite->setScale(0.5f);
    addQuestionSprite(std::move(sprite), kQuestionTag, win().width / 2,
                      std::trunc(win().height * 0.74f));
}

// Sets the question as a row of characters, each placed by the width of the one before it.
void FindGameLayer::addWordSprite() {
    FindGameSettings* s = settings();
    std::vector<int> codes;
    const bool math = questionKind == FindGameSettings::kMathQuestion;
    if (math) {
        std::array<int, FindGameSettings::kMaxCodes> question{};
        // The count is kept in a member, because a sum's row can differ in length from
        // questionLength and the removal has to know how many sprites there are.
        questionSpriteCount = s->setNumberVectorForTest(s->getMyLevel(), question);
        codes.assign(question.begin(), question.begin() + questionSpriteCount);
    } else {
        codes.assign(s->questionVector, s->questionVector + s->questionLength);
    }
    const QuestionRowLayout layout = questionRowLayout(static_cast<int>(codes.size()));
    const float y = std::trunc(win().height * 0.74f);
    float x = std::trunc(win().width / 2 - (math ? layout.mathOffset : layout.wordOffset));
    for (std::size_t i = 0; i < codes.size(); ++i) {
        auto sprite = customSprite(formatInt("h%03d", codes[i]));
        sprite->setScale(layout.scale);
        // Read before the sprite is moved away, as the pointer is empty afterwards.
        const float width = sprite->contentSize().width;
        addQuestionSprite(std::move(sprite), kQuestionTag + static_cast<int>(i), x, y);
        // contentSize doesn't include the scale, so it is applied here. A character 100 wide at
        // 0.3 moves the next one on by 30 + 10 = 40 points.
        x = std::trunc(x + layout.scale * width + 10);
    }
}

// --- tiles -------------------------------------------------------------------------------------

int FindGameLayer::getRemainTime() const {
    return settings()->run().remainTime;
}

const std::vector<moth::Vec2>& FindGameLayer::getTouchPoints() const {
    return settings()->run().trace;
}

CustomSprite* FindGameLayer::tileAt(int x, int y) const {
    return getChildByTag<CustomSprite>(tileTag(x, y));
}

// Doesn't look for a tile already on the cell, so callers remove the old one first; two tiles with
// one tag would confuse every lookup. Code 12 takes the frame "word012", or "word012touch" when
// highlighted.
CustomSprite* FindGameLayer::makeTile(int x, int y, bool highlighted, int z) {
    const moth::Vec2 cell{static_cast<float>(x), static_cast<float>(y)};
    auto tile = customSprite(formatInt(highlighted ? "word%03dtouch" : "word%03d", cellCode(cell)));
    tile->setScale(settings()->getScaleDown());
    tile->setPosition(settings()->getLocationPoint(cell));
    return addChild(std::move(tile), z, tileTag(x, y));
}

// Changes a tile's face by replacing the tile. An action still running on the old one goes with
// it, and the new one stands on its cell at once.
void FindGameLayer::placeTile(moth::Vec2 cell, bool highlighted) {
    const int x = static_cast<int>(cell.x), y = static_cast<int>(cell.y);
    if (moth::Node* old = getChildByTag(tileTag(x, y))) removeChild(old);
    makeTile(x, y, highlighted, -1);
}

void FindGameLayer::switchSprite(moth::Vec2 cell) {
    placeTile(cell, true);
}

// The order counts: the whole trace turns plain first, then the cells given as hints are
// highlighted again, since the trace may have crossed them.
void FindGameLayer::setInitialSpriteAfterTouch() {
    for (moth::Vec2 cell : settings()->run().trace) placeTile(cell, false);
    const FindGameSettings* s = settings();
    for (int i = 0; i < s->getHintCount() && i < s->hintVectorLength; ++i)
        switchSprite(s->hintVector[i]);
}

// Redraws the whole row for every new letter, because its starting point depends on its length:
// one letter stands at the centre, two start 10 points to the left. Hints use the same row.
void FindGameLayer::addTouchWordSprite(const std::vector<moth::Vec2>& points) {
    const float y = std::trunc(win().height * 0.69f);
    float x = std::trunc(win().width / 2 - traceOffset(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int tag = kTraceTag + static_cast<int>(i);
        removeChildByTag(tag);
        auto sprite = customSprite(formatInt("h%03d", cellCode(points[i])));
        sprite->setScale(0.12f);
        sprite->setPosition(x, y);
        const float width = sprite->contentSize().width;
        addChild(std::move(sprite), 5, tag);
        x = std::trunc(x + 0.12f * width + 10);
    }
    // A longer row shown before (the hints' letters) must not outlive a shorter trace.
    clearTraceRow(static_cast<int>(points.size()));
}

void FindGameLayer::removeTouchWordSprite(const std::vector<moth::Vec2>&) {
    clearTraceRow(0);
}

// Removes the letters from index from onwards and records the new length. After a row of five, a
// trace of two removes 2, 3 and 4. When the row has grown, the loop finds nothing and just the
// length changes.
void FindGameLayer::clearTraceRow(int from) {
    for (int i = from; i < traceRowLength_; ++i) removeChildByTag(kTraceTag + i);
    traceRowLength_ = from;
}

// --- tracing -----------------------------------------------------------------------------------

bool FindGameLayer::touchRefused() const {
    const FindGameHUD* hud = sharedHUD();
    // No touch behind any pause board: the help board leaves tiles uncovered.
    return (hud && (hud->isQuitDialogVisible() || hud->isHelpDialogVisible())) ||
           settings()->getGameOver() || touchLocked || finished_;
}

bool FindGameLayer::claimsTouchAt(moth::Vec2 world) {
    return !touchRefused() && settings()->isArrayPoint(world);
}

// Starts a trace on the touched cell. Returning false leaves the touch to others, so a press
// beside the grid never begins one. The trace lives in the run, where hints and keys work on the
// same list.
bool FindGameLayer::onTouchBegan(const moth::Touch& t) {
    if (!claimsTouchAt(t.location)) return false;
    FindGameSettings* s = settings();
    FindGameSound::playEffect("findse_move.mp3");
    lastPoint = s->getArrayPoint(t.location);
    settings()->run().trace.push_back(lastPoint);
    switchSprite(lastPoint);
    addTouchWordSprite(settings()->run().trace);
    return true;
}

void FindGameLayer::onTouchMoved(const moth::Touch& t) {
    if (touchRefused()) return;
    FindGameSettings* s = settings();
    // Between or beside the cells nothing happens; the trace goes on when the finger reaches a
    // cell again.
    if (!s->isArrayPoint(t.location)) return;
    movePoint = s->getArrayPoint(t.location);
    // A move counts when the coordinate differences do not cancel out: a diagonal step to the
    // lower right (or upper left) is not a move.
    if ((lastPoint.x - movePoint.x) + (lastPoint.y - movePoint.y) == 0) return;
    // The test above also drops a finger resting in its cell, where both differences are 0. From
    // (2,3) to (3,2) gives -1 + 1 = 0 and is refused; from (2,3) to (3,4) gives -1 - 1 = -2 and
    // counts.
    FindGameSound::playEffect("findse_move.mp3");
    settings()->run().trace.push_back(movePoint);
    switchSprite(movePoint);
    addTouchWordSprite(settings()->run().trace);
    lastPoint = movePoint;
}

// Hands the finished trace to the check. The input stays locked after a right answer until the
// next board has arrived; a wrong one opens it again at once.
void FindGameLayer::onTouchEnded(const moth::Touch&) {
    if (touchRefused() || settings()->run().trace.empty()) return;
    // Needs the trace still in place, so it comes before the move below.
    setInitialSpriteAfterTouch();
    touchLocked = true;
    removeTouchWordSprite(settings()->run().trace);
    const std::vector<moth::Vec2> trace = std::move(settings()->run().trace);
    // A moved-from vector is valid but its contents aren't specified, so it is emptied for the
    // next trace.
    settings()->run().trace.clear();
    if (answerCountMode())
        checkGameForInfinite(trace);
    else
        checkGame(trace);
}

// --- the keyboard's cursor ---------------------------------------------------------------------

bool FindGameLayer::onAction(moth::InputAction action) {
    using A = moth::InputAction;
    FindGameSettings* s = settings();
    int dx = 0, dy = 0;
    switch (action) {
    case A::Left:
        dx = -1;
        break;
    case A::Right:
        dx = 1;
        break;
    case A::Up:
        dy = 1; // rows count up the screen
        break;
    case A::Down:
        dy = -1;
        break;
    case A::Confirm:
        break;
    default:
        return false; // pause and back belong to the HUD's buttons
    }
    const FindGameHUD* hud = sharedHUD();
    if ((hud && (hud->isQuitDialogVisible() || hud->isHelpDialogVisible())) || s->getGameOver() ||
        finished_) {
        // A trace begun by key is given up when a dialog or the end of the game comes between, so
        // the next Confirm begins a new one.
        keyTrace_ = false;
        return false; // a dialog's buttons or the result's take the keys
    }
    if (touchLocked) return true; // a trace being checked: nothing moves meanwhile
    if (action == A::Confirm) {
        moth::Touch t;
        t.location = t.startLocation = t.previousLocation = s->getLocationPoint(cursor_);
        lastStepExtended_ = false;
        if (!keyTrace_) {
            // Takes the touch method's answer: if the touch is refused, no trace is under way.
            keyTrace_ = onTouchBegan(t);
        } else {
            // Cleared before the check, so showCursor below draws the plain cursor again.
            keyTrace_ = false;
            onTouchEnded(t);
        }
        showCursor();
        return true;
    }
    const std::uint64_t frame = moth::engine().director().frameCount();
    moth::Vec2 from = cursor_;
    // True when one of the two steps is sideways and the other up or down.
    const bool across = (lastStep_.x != 0) != (dx != 0);
    if (keyTrace_ && lastStepExtended_ && across && frame - lastStepFrame_ <= kDiagonalFrames &&
        settings()->run().trace.size() >= 2) {
        // Both arrows at once: one diagonal step from where the first one started.
        undoLastTraceCell();
        // With the trace at (2,3), Right adds (3,3). Up within kDiagonalFrames takes that cell
        // back and steps from (2,3) by (1,1) to (3,4). The test for two cells makes sure that one
        // is left after the undo.
        from = settings()->run().trace.back();
        dx += int(lastStep_.x);
        dy += int(lastStep_.y);
        // The pair is used up: a third arrow counts as a step of its own.
        lastStepExtended_ = false;
    }
    const moth::Vec2 next{std::clamp(from.x + float(dx), 0.f, float(s->getMaxGridNumX() - 1)),
                          std::clamp(from.y + float(dy), 0.f, float(s->getMaxGridNumY() - 1))};
    // At the edge the clamp leaves the cursor where it was. The key still counts as used.
    if (next.x == cursor_.x && next.y == cursor_.y) return true;
    cursor_ = next;
    if (keyTrace_) {
        // onTouchMoved returns nothing, so a longer trace is the sign that the step was accepted.
        const std::size_t before = settings()->run().trace.size();
        moth::Touch t;
        t.location = s->getLocationPoint(cursor_);
        onTouchMoved(t);
        const bool extended = settings()->run().trace.size() > before;
        // Only a straight step is remembered as the possible first half of a diagonal.
        if (extended && std::abs(dx) + std::abs(dy) == 1) {
            lastStep_ = {float(dx), float(dy)};
            lastStepFrame_ = frame;
            lastStepExtended_ = true;
        }
    }
    showCursor();
    return true;
}

// Needs at least two cells in the trace, since its new last cell is read at the end.
void FindGameLayer::undoLastTraceCell() {
    const moth::Vec2 last = settings()->run().trace.back();
    settings()->run().trace.pop_back();
    // The tile goes back to its plain face unless the trace or a hint still holds it.
    bool held = false;
    // A trace may cross a cell twice, so the cell can still be in it after its last visit is taken
    // back.
    for (moth::Vec2 c : settings()->run().trace) held = held || (c.x == last.x && c.y == last.y);
    const FindGameSettings* s = settings();
    for (int i = 0; i < s->getHintCount() && i < s->hintVectorLength; ++i)
        held = held || (s->hintVector[i].x == last.x && s->hintVector[i].y == last.y);
    if (!held) placeTile(last, false);
    addTouchWordSprite(settings()->run().trace);
    // onTouchMoved measures the next step from lastPoint, so it has to follow the shortened trace.
    lastPoint = settings()->run().trace.back();
}

void FindGameLayer::showCursor() {
    // A light square over the cell, drawn over the tiles as a finger's mark would be.
    FindGameSettings* s = settings();
    // The size of a cell is the distance between two neighbouring centres, so it follows the
    // grid's scale.
    const moth::Vec2 origin = s->getLocationPoint({0, 0}), step = s->getLocationPoint({1, 1});
    const moth::Size cell{step.x - origin.x, step.y - origin.y};
    // The mark is made on first use and found by its tag afterwards, so a player who never uses
    // keys doesn't see one.
    auto* mark = dynamic_cast<moth::ColorLayer*>(getChildByTag(kCursorTag));
    if (!mark)
        mark = addChild(std::make_unique<moth::ColorLayer>(moth::Color4B{255, 230, 120, 110}, cell),
                        50, kCursorTag);
    const moth::Vec2 centre = s->getLocationPoint(cursor_);
    // A ColorLayer is placed by its lower left corner: for a centre at 80 and a cell of 40 that is
    // 60.
    mark->setPosition(centre.x - cell.width / 2, centre.y - cell.height / 2);
    // Brighter while a trace is under way.
    mark->setOpacity(keyTrace_ ? 170 : 110);
}

// --- checking ----------------------------------------------------------------------------------

void FindGameLayer::checkGame(const std::vector<moth::Vec2>& points) {
    checkTrace(points);
}

void FindGameLayer::checkGameForInfinite(const std::vector<moth::Vec2>& points) {
    checkTrace(points);
}

// The one check behind both kinds of game, also used when the last hint completes the answer. A
// right answer goes on through the blinking tiles and leaves the input locked; a wrong one counts
// a miss and unlocks.
void FindGameLayer::checkTrace(const std::vector<moth::Vec2>& points) {
    FindGameSettings* s = settings();
    if (s->checkGame(points)) {
        scaleupAllWordPanel(points);
        return;
    }
    FindGameSound::playEffect("findse_ng.mp3");
    s->run().missed();
    addNGSprite();
    touchLocked = false;
}

// The mark removes itself after half a second and holds nothing up, so the next trace can start
// beneath it.
void FindGameLayer::addNGSprite() {
    auto sprite = moth::Sprite::createWithFrame("NG");
    sprite->setPosition(win().width / 2, win().height / 2);
    sprite->setScale(1.5f);
    sprite->runAction(
        moth::Sequence::create(moth::FadeOut::create(0.5f), moth::RemoveSelf::create()));
    addChild(std::move(sprite));
}

void FindGameLayer::addOKSprite() {
    FindGameSound::playEffect("findse_ok.mp3");
    auto sprite = moth::Sprite::createWithFrame("OK");
    sprite->setPosition(win().width / 2, win().height / 2);
    sprite->setScale(1.5f);
    sprite->runAction(
        moth::Sequence::create(moth::FadeOut::create(0.5f), moth::RemoveSelf::create()));
    addChild(std::move(sprite), 1);
}

// Blinks the answer's tiles; the last one's call-back drives the game on. Should a cell come
// twice, its later tile replaces the earlier, and as the last point's tile is made last, its
// call-back is never lost.
void FindGameLayer::scaleupAllWordPanel(const std::vector<moth::Vec2>& points) {
    FindGameSound::playEffect("findse_blink.mp3");
    // Remembered so that endByTimeUp can show these tiles again if the clock runs out during the
    // blink.
    answerBlinking_ = points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int x = static_cast<int>(points[i].x), y = static_cast<int>(points[i].y);
        if (moth::Node* old = getChildByTag(tileTag(x, y))) removeChild(old);
        // Plain faces at height 0, above the other tiles at -1.
        CustomSprite* tile = makeTile(x, y, false, 0);
        const bool isLast = i + 1 == points.size();
        tile->runAction(moth::Sequence::create(moth::Blink::create(0.4f, 3),
                                               moth::CallFunc::create([this, tile, isLast] {
                                                   wordpanelAnimationDone(tile, isLast);
                                               })));
    }
}

// Every blinking tile ends here in a burst of particles. Only the last one decides what follows:
// the next question or the end of the game.
void FindGameLayer::wordpanelAnimationDone(CustomSprite* tile, bool isLast) {
    if (finished_) return;
    // Taken before removeChild, after which the tile must not be used.
    const moth::Vec2 at = tile->position();
    removeChild(tile);
    addParticle(this, "effect01.plist", at, 10, moth::Node::kNoTag);
    if (!isLast) return;
    answerBlinking_.clear();
    FindGameSettings* s = settings();
    // The clock may have run out during the blink: that game is over already.
    if (s->getGameOver()) return;
    FindGameHUD* hud = sharedHUD();
    const int n = s->getMyLevel();
    addOKSprite();
    if (!answerCountMode()) {
        if (n < s->getMaxQuestions()) {
            // After question 3 of 10 the counter shows the 7 still to come.
            if (hud) hud->setQuesString(s->getMaxQuestions() - n);
            nextGame();
            return;
        }
        removeCurrentGameSprite();
        // The clock stops before the closing animation, so its seconds don't count towards the
        // player's time.
        unschedule(kCountTick);
        s->setGameOver(true);
        addClearSprite();
        if (hud) hud->setQuesString(0);
        return;
    }
    // Counted first, as the line below shows the new total.
    s->run().answered();
    if (hud) hud->setQuesString(s->getNumAnswers());
    // A timed game ends when its clock does: every puzzle is asked, then they come round
    // again in a new order.
    if (s->hasQuestions()) {
        nextGame();
        return;
    }
    unschedule(kInfiniteTick);
    s->setGameOver(true);
    addClearSprite();
}

// --- questions ---------------------------------------------------------------------------------

void FindGameLayer::nextGame() {
    touchLocked = true;
    removeCurrentGameSprite();
    FindGameSettings* s = settings();
    // The level keeps rising through the rounds. With 20 puzzles, level 21 gives 20 % 20 = 0 and
    // starts a new round. The test for a count above zero guards the division.
    s->setMyLevel(s->getMyLevel() + 1);
    // Each time the puzzles have all been asked, the next round takes them in a new order.
    if (answerCountMode() && s->questionNumberCount > 0 &&
        (s->getMyLevel() - 1) % s->questionNumberCount == 0)
        s->shuffleQuestionRound();
    s->initBoard();
    s->setupBoard(s->getMyLevel(), questionKind);
    addNextGameSprite();
}

// Sends tiles and question out to the left, where they remove themselves. The cells of the answer
// are already empty, hence the test for null.
void FindGameLayer::removeCurrentGameSprite() {
    const FindGameSettings* s = settings();
    auto leave = [](moth::Node* node) {
        if (node == nullptr) return;
        // Off the board the old sprite gives up its tag: the new ones that take its place are
        // the ones that lookups must find.
        node->setTag(kNoTag);
        node->runAction(
            moth::Sequence::create(moth::MoveTo::create(kTileMove, {-kOffBoard, node->positionY()}),
                                   moth::RemoveSelf::create()));
    };
    for (int x = 0; x < s->getMaxGridNumX(); ++x)
        for (int y = 0; y < s->getMaxGridNumY(); ++y) leave(getChildByTag(tileTag(x, y)));
    // A sum's row has its own count. For a kanji question this runs over more tags than there are
    // sprites, and the missing ones are skipped.
    const int k =
        questionKind == FindGameSettings::kMathQuestion ? questionSpriteCount : s->questionLength;
    for (int i = 0; i < k; ++i) leave(getChildByTag(kQuestionTag + i));
}

// Brings the new question and its tiles in from the right. makeTile sets the tile on its cell
// first, which is where home is read from.
void FindGameLayer::addNextGameSprite() {
    addQuesStringSprite();
    const FindGameSettings* s = settings();
    for (int x = 0; x < s->getMaxGridNumX(); ++x)
        for (int y = 0; y < s->getMaxGridNumY(); ++y) {
            CustomSprite* tile = makeTile(x, y, false, -1);
            const moth::Vec2 home = tile->position();
            tile->setPosition(win().width + kOffBoard, home.y);
            // The call-back keeps the tag and not the tile, as it just has to know which cell has
            // arrived.
            const int tag = tileTag(x, y);
            tile->runAction(moth::Sequence::create(
                moth::MoveTo::create(kTileMove, home),
                moth::CallFunc::create([this, tag] { nextGameAnimationDone(tag); })));
        }
}

void FindGameLayer::nextGameAnimationDone(int tag) {
    if (finished_) return;
    const FindGameSettings* s = settings();
    // Unlocks when the tile in the top right corner arrives. This rests on tags numbered 10 * x +
    // y: on a grid of 5 by 6 the last is 45, and 45 + 11 = 50 + 6.
    if (tag + 11 == 10 * s->getMaxGridNumX() + s->getMaxGridNumY()) touchLocked = false;
}

// --- hints -------------------------------------------------------------------------------------

void FindGameLayer::makeHintSprite() {
    FindGameSettings* s = settings();
    const int k = s->getHintCount();
    if (touchLocked || finished_ || s->getGameOver() || k >= s->hintVectorLength) return;
    touchLocked = true;
    FindGameSound::playEffect("findse_down.mp3");
    switchSprite(s->hintVector[k]);
    s->setHintCount(k + 1);
    // All the hints so far, so the row spells the beginning of the answer and not just the new
    // letter.
    const std::vector<moth::Vec2> shown(s->hintVector, s->hintVector + k + 1);
    addTouchWordSprite(shown);
    // With an answer of three cells, the third hint completes it. It is then checked like a trace
    // of the player's, and checkTrace takes over the lock.
    if (k + 1 == s->hintVectorLength) {
        removeTouchWordSprite(shown);
        if (answerCountMode())
            checkGameForInfinite(shown);
        else
            checkGame(shown);
    } else {
        touchLocked = false;
    }

    FindGameHUD* hud = sharedHUD();
    // Charged after the check, so the last hint's tiles may already be blinking when the time runs
    // out; endByTimeUp allows for that.
    const bool timeUp = s->run().hintTaken(answerCountMode());
    if (!answerCountMode()) {
        if (hud) hud->setTimerString();
    } else if (!timeUp) {
        if (hud) hud->setTimerString(s->run().remainTime);
    } else {
        endByTimeUp();
    }
    if (hud) hud->showHintLabel();
}

// --- timers ------------------------------------------------------------------------------------

void FindGameLayer::countTick(float) {
    settings()->run().tickUp();
    if (FindGameHUD* hud = sharedHUD()) hud->setTimerString();
}

// The run takes a second off and tells whether the time is up. In that case endByTimeUp writes the
// zero itself.
void FindGameLayer::infiniteTimerTick(float) {
    if (settings()->run().tickDown()) {
        endByTimeUp();
        return;
    }
    if (FindGameHUD* hud = sharedHUD()) hud->setTimerString(settings()->run().remainTime);
}

// Ends an answer-count game, from the clock or from a hint that used up the time.
void FindGameLayer::endByTimeUp() {
    if (FindGameHUD* hud = sharedHUD()) hud->setTimerString(0);
    // An answer still blinking stays on the board, shown, under "timeUp".
    for (moth::Vec2 cell : answerBlinking_) {
        if (moth::Node* tile = getChildByTag(tileTag(int(cell.x), int(cell.y)))) {
            // This also cancels the tile's call-back, so an answer still blinking is not counted.
            // The blink may have stopped on a hidden moment, so the tile is made visible.
            tile->stopAllActions();
            tile->setVisible(true);
        }
    }
    answerBlinking_.clear();
    // Stops the layer's own actions and timers before the closing sprite is added, whose animation
    // has to run.
    stopAllActions();
    unscheduleAllCallbacks();
    settings()->setGameOver(true);
    addClearSprite();
}

// --- end ---------------------------------------------------------------------------------------

void FindGameLayer::addClearSprite() {
    const moth::Size w = win();
    auto done = [this] { clearSpriteAnimationDone(); };
    if (!answerCountMode()) {
        addParticle(this, "clear.plist", {w.width / 2, w.height / 2}, 1, kClearParticleTag);
        auto good = moth::Sprite::createWithFrame("good");
        // Half its height above the upper edge, so it starts just out of sight.
        good->setPosition(w.width / 2, w.height + good->contentSize().height / 2);
        good->runAction(moth::Sequence::create(
            moth::EaseBounceOut::create(moth::MoveTo::create(1.f, {w.width / 2, w.height / 2})),
            moth::DelayTime::create(2.f), moth::CallFunc::create(done)));
        addChild(std::move(good), 1, kEndSpriteTag);
        return;
    }
    auto timeUp = moth::Sprite::createWithFrame("timeUp");
    timeUp->setPosition(w.width / 2, w.height / 2);
    timeUp->runAction(
        moth::Sequence::create(moth::DelayTime::create(1.5f), moth::CallFunc::create(done)));
    addChild(std::move(timeUp), 1, kEndSpriteTag);
}

// Hands over to the HUD, which draws the board for this kind of game. After finishGame nothing is
// shown any more.
void FindGameLayer::clearSpriteAnimationDone() {
    if (finished_) return;
    removeChildByTag(kEndSpriteTag);
    FindGameHUD* hud = sharedHUD();
    if (hud == nullptr) return;
    if (answerCountMode())
        hud->showResultForInfinite();
    else
        hud->showResult();
}

// Called by the HUD before the settings end. finished_ makes the delayed call-backs return early,
// and the actions are stopped as well.
void FindGameLayer::finishGame() {
    finished_ = true;
    stopAllActions();
    unscheduleAllCallbacks();
    // Stopping the layer's own actions doesn't reach its children, whose call-backs lead back into
    // this layer.
    for (moth::Node* child : children()) child->stopAllActions();
    removeChildByTag(kClearParticleTag);
    setTouchEnabled(false);
}

// Hides the tiles during a pause, so the puzzle can't be studied while the clock stands. The clock
// itself is stopped by the HUD, which pauses the director. Cells without a tile are skipped.
void FindGameLayer::setPause(bool paused) {
    const FindGameSettings* s = settings();
    for (int x = 0; x < s->getMaxGridNumX(); ++x)
        for (int y = 0; y < s->getMaxGridNumY(); ++y)
            if (moth::Node* tile = getChildByTag(tileTag(x, y))) tile->setVisible(!paused);
}

bool FindGameLayer::answerCountMode() const {
    return isAnswerCountMode(settings()->getMode());
}
