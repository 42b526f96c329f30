// The story pause dialog, the result with its goals, stars, lives and unlocking, and the goal
// and star boards of the next stage.
#include "hud/StoryStopLayer.h"

#include <algorithm>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/ParticleEmitter.h"
#include "hud/PlayHUD.h"
#include "hud/PlayRegistry.h"
#include "hud/ResultSheet.h"
#include "menus/ChoiceBoard.h"
#include "menus/MenuButton.h"
#include "menus/StageBoardWriter.h"
#include "menus/StageGoals.h"
#include "menus/StageLayer.h"
#include "menus/TitleLayer.h"
#include "shell/Format.h"
#include "shell/ScreenFit.h"
#include "shell/SoundController.h"
#include "shell/Texts.h"
#include "shell/Util.h"
#include "state/GameSettings.h"

using namespace moth;

namespace {
// The result board is drawn stretched upwards; what is on it stretches with it.
constexpr float kBoardScaleY = 1.2f;

// The filled stars in addStar and the empty ones in showGameOver both stand at this height, so a
// star fades in exactly over its empty outline.
constexpr float kStarY = 0.37f; // of the result board's height

// A stage record as a star count; anything that is not 0 .. 3 is read as 0.
int recordedStars(const std::string& text) {
    // strtol leaves end at the start when it finds no number, so empty or wordy text gives 0. It
    // stops at the first non-digit: "2x" still reads as 2, while "4" and "-1" fall outside the
    // range and give 0.
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || v < 0 || v > 3) return 0;
    return static_cast<int>(v);
}

// The burst removes itself when its particles run out, so no caller keeps a pointer to it. Order 1
// draws it over the stars, which are added at 0.
void addBurst(Node* parent, Vec2 at) {
    auto burst = ParticleEmitter::create("findstar.plist");
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(at);
    parent->addChild(std::move(burst), 1);
}

} // namespace

StoryStopLayer::StoryStopLayer() {
    const Size win = engine().director().winSize();
    const float W = win.width, H = win.height;
    GameSettings* gs = GameSettings::sharedSettings();

    std::vector<std::unique_ptr<MenuItem>> ways;
    ways.push_back(menuButton("btnRetry", [this](MenuItem* s) { retryTapped(s); }));
    ways.push_back(menuButton("btnTitle", [this](MenuItem* s) { titleTapped(s); }));
    ways.push_back(menuButton("btnStage", [this](MenuItem* s) { stageTapped(s); }));
    addPauseDialog(menuButton(
                       "btnBack", [this](MenuItem* s) { backTapped(s); }, 1.1f),
                   std::move(ways));

    // The goal board has to exist from construction on: the Retry, Title, Stage and Next handlers
    // read goalBoard_ without a null test. resultBoard_ is different, being set only by
    // showGameOver, so the handlers test it first.
    showClearDialog();

    // The heading stands on a plate that hides the read-outs behind it, as the arcade's does;
    // drawn wider for the caption and the stage number side by side.
    auto plate = Sprite::createWithFrame("pause_plate");
    plate->setPosition(0.5f * W, 0.88f * H);
    plate->setScaleX(1.25f);
    plate->setScaleY(1.1f);
    addChild(std::move(plate), 0, kLevelPlateTag);
    const int stage = gs->getStage();
    constexpr float kHeadingScale = 0.42f; // the plate's paper holds it with a margin
    addLabel(this, Texts::get(Txt::Level), "score.fnt", kHeadingScale, {0.38f * W, 0.88f * H}, 0,
             kLevelCaptionTag);
    addLabel(this, std::to_string(stage), "score.fnt", kHeadingScale, {0.7f * W, 0.88f * H}, 0,
             kLevelValueTag);

    const float starX[3] = {0.2f * W, 0.5f * W, 0.8f * W};
    for (int i = 0; i < 3; ++i) {
        auto empty = Sprite::createWithFrame("view_star02");
        empty->setScale(0.4f);
        empty->setPosition(starX[i], 0.78f * H);
        addChild(std::move(empty), 0, kEmptyStarTag + i);
    }
    // Filled stars go over the empty ones at the same places, from the left: a record of "2" fills
    // 0.2 and 0.5 of the width and leaves the one at 0.8 empty. Without stored records all three
    // stay empty.
    if (gs->isStagePlistExist()) {
        int earned = recordedStars(gs->getStagePlist(stage));
        for (int i = 0; i < earned; ++i) {
            auto filled = Sprite::createWithFrame("view_star01");
            filled->setScale(0.4f);
            filled->setPosition(starX[i], 0.78f * H);
            addChild(std::move(filled), 0, kFilledStarTag + i);
        }
    }

    setVisible(false);

    // Order 6 puts this board above the goal board at 5 and the result board at 3. Its buttons are
    // placed in the board's own coordinates, so they are derived from its content size and not
    // from the window.
    auto star = ChoiceBoard::hidden("bord_clear", {W / 2, H / 2});
    const Size bs = star->contentSize();
    ChoiceBoard::addButtons(star.get(), {"btnYes", [this](MenuItem* s) { starBoardYesTapped(s); }},
                            {"btnNo", [this](MenuItem* s) { clearBoardNoTapped(s); }},
                            {0.7f, 40, {bs.width / 2, 0.27f * bs.height}});
    starBoard_ = addChild(std::move(star), 6);
}

void StoryStopLayer::showClearDialog() {
    const Size win = engine().director().winSize();
    goalBoard_ =
        addChild(ChoiceBoard::create("bord_goal", {win.width / 2, win.height / 2},
                                     {"btnYes", [this](MenuItem* s) { clearBoardYesTapped(s); }},
                                     {"btnNo", [this](MenuItem* s) { clearBoardNoTapped(s); }},
                                     {0.7f, 40, {win.width / 2, 0.3f * ScreenFit::kBaseHeight}}),
                 5);
}

PlayRegistry& StoryStopLayer::registry() const {
    return PlayRegistry::story();
}

// Capped, so on the last stage this returns that same stage and the boards never ask for one
// beyond it.
int StoryStopLayer::nextStage() {
    return std::min(GameSettings::sharedSettings()->getStage() + 1, kLastStage);
}

// --- rules -----------------------------------------------------------------------------------

bool StoryStopLayer::isCleared(double time, int score, double coins, int scoreGoal, int timeLimit,
                               int coinGoal) {
    // A time of 0 stands for a run that ended before the floor, so it fails whatever the goals
    // are. Each goal counts only when it is not 0, and meeting it exactly is enough: with a score
    // goal of 5000, 5000 passes and 4999 fails. Coins are cut to whole ones first, so 9.9 coins
    // miss a goal of 10.
    if (time == 0) return false;
    if (scoreGoal != 0 && score < scoreGoal) return false;
    if (timeLimit != 0 && time > timeLimit) return false;
    if (coinGoal != 0 && static_cast<int>(coins) < coinGoal) return false;
    return true;
}

// Both time and score must reach a tier. With a clear time of 60 and a clear score of 3000, 60
// seconds and 7000 points give 3; 61 seconds with the same score drops to 2; 90 seconds and 5000
// points still give 2; anything slower or lower gives 1. It does not test for a clear itself, so
// ask it only after isCleared has said yes.
int StoryStopLayer::starsFor(double time, int score, int clearTime, int clearScore) {
    if (time <= clearTime && score >= clearScore + 4000) return 3;
    if (time <= clearTime + 30 && score >= clearScore + 2000) return 2;
    return 1;
}

// --- buttons ---------------------------------------------------------------------------------

void StoryStopLayer::retryTapped(Node*) {
    // While the goal board is up, the buttons beneath it must not act; the Title, Stage and Next
    // handlers begin with the same test.
    if (goalBoard_->isVisible()) return;
    SoundController::selectTapped();
    resumeLoop();
    int stage = GameSettings::sharedSettings()->getStage();
    // The lambda holds copies of the scene maker and the stage number and no pointer to this
    // layer, so it does not depend on the layer still being there when it is called.
    restartRun([make = registry().sceneFor, stage] { return make(stage); });
}

void StoryStopLayer::titleTapped(Node*) {
    if (goalBoard_->isVisible()) return;
    leaveRun([] { return TitleLayer::scene(); }, 0.5f);
}

void StoryStopLayer::stageTapped(Node*) {
    if (goalBoard_->isVisible()) return;
    leaveRun([] { return StageLayer::createScene(); }, 1.0f);
}

// Starts the way to the next stage: the goal board replaces the result, its Yes leads to the star
// board, and Yes there starts the stage. No on either board returns to the result.
void StoryStopLayer::nextTapped(Node*) {
    if (goalBoard_->isVisible()) return;
    SoundController::selectTapped();
    goalBoard_->setVisible(true);
    if (resultBoard_) resultBoard_->setVisible(false);
}

void StoryStopLayer::clearBoardYesTapped(Node*) {
    SoundController::selectTapped();
    goalBoard_->setVisible(false);
    showStarBoard();
    starBoard_->setVisible(true);
}

// Both boards share this handler, so it hides both without asking which one was showing. The
// result comes back only if there is one.
void StoryStopLayer::clearBoardNoTapped(Node*) {
    SoundController::selectTapped();
    goalBoard_->setVisible(false);
    starBoard_->setVisible(false);
    if (resultBoard_) resultBoard_->setVisible(true);
}

void StoryStopLayer::starBoardYesTapped(Node*) {
    SoundController::selectTapped();
    resumeLoop();
    int stage = nextStage();
    restartRun([make = registry().sceneFor, stage] { return make(stage); });
}

// --- boards of the next stage ----------------------------------------------------------------

void StoryStopLayer::addClearStrings() {
    StageBoardWriter::writeGoals(goalBoard_, nextStage(), StageBoardWriter::kUntagged);
}

void StoryStopLayer::showStarBoard() {
    StageBoardWriter::writeStarThresholds(starBoard_, nextStage(),
                                          StageBoardWriter::kStoryResultStarTag);
}

// --- result ----------------------------------------------------------------------------------

void StoryStopLayer::addStar(float x, int n) {
    const Size bs = resultBoard_->contentSize();
    const Vec2 at(x, kStarY * bs.height);
    auto star = Sprite::createWithFrame("view_star01");
    star->setScale(0.4f);
    star->setPosition(at);
    star->setOpacity(0);
    star->runAction(Sequence::create(FadeIn::create(0.5f),
                                     CallFunc::create([this, n] { starSpriteAnimationDone(n); })));
    resultBoard_->addChild(std::move(star), 0);
    addBurst(resultBoard_, at);
}

void StoryStopLayer::starSpriteAnimationDone(int n) {
    // Ends the chain once the earned count is reached. With starCount_ at 3, n = 1 adds the middle
    // star, n = 2 the right one and n = 3 stops here. The empty star at that place is removed just
    // before the filled one fades in.
    if (n >= starCount_ || resultBoard_ == nullptr) return;
    if (soundOn()) SoundController::playEffect("findse_star.mp3");
    const float bw = resultBoard_->contentSize().width;
    const float x = n == 1 ? 0.5f * bw : 0.8f * bw;
    resultBoard_->removeChildByTag(n == 1 ? kEmptyStarTag + 1 : kEmptyStarTag + 2);
    addStar(x, n + 1);
}

void StoryStopLayer::showGameOver() {
    // Once per scene: a second call would spend a second life.
    if (resultBoard_) return;
    // Unlocked stage, lives, coins, star total and the time of death in one store write.
    moth::Store::Batch oneWrite(engine().store());
    GameSettings* gs = GameSettings::sharedSettings();
    const Size win = engine().director().winSize();
    const float W = win.width, H = win.height;

    // Clears the pause dialog off this layer. The result's empty stars use the same tags again,
    // but they are children of the board, so the two sets are looked up under different parents.
    for (int tag : {kEmptyStarTag, kEmptyStarTag + 1, kEmptyStarTag + 2, kFilledStarTag,
                    kFilledStarTag + 1, kFilledStarTag + 2, kBackMenuTag, kRunMenuTag,
                    kLevelPlateTag, kLevelCaptionTag, kLevelValueTag})
        removeChildByTag(tag);
    SoundController::stopMusic();
    SoundController::playEffect("se_end.mp3");

    auto boardSprite = Sprite::createWithFrame("result");
    boardSprite->setScaleY(kBoardScaleY);
    boardSprite->setPosition(W / 2, H / 2);
    // Setting resultBoard_ also closes the guard at the top of this method, and the star chain and
    // the board handlers work through it from here on.
    resultBoard_ = addChild(std::move(boardSprite), 3);
    Sprite* board = resultBoard_;
    // The unstretched size: children are placed in these coordinates and the board's own scale
    // then stretches them.
    const float bw = board->contentSize().width, bh = board->contentSize().height;

    const int stage = gs->getStoryLevel();
    const StageGoals goals = StageGoals::read(stage);
    const int score = gs->getScore();
    const double time = gs->getTime();
    const double coins = gs->getCoin();
    // Read before a failure takes a life; the choice of buttons further down counts on this older
    // number.
    const int lives = gs->getLife();
    cleared_ = isCleared(time, score, coins, goals.score, goals.time, goals.coin);

    // The banner is the board's child, so it leaves with the scene.
    if (cleared_) {
        // Unlocking only moves forward: clearing stage 5 with level 5 reached opens 6, while
        // replaying stage 3 changes nothing.
        if (stage >= gs->getPuzzleLevel()) gs->setPuzzleLevel(stage + 1);
        BitmapLabel* banner =
            addLabel(board, Texts::get(Txt::Clear), "gold.fnt", 0, {bw / 2, bh / 2}, 10);
        banner->runAction(Sequence::create(ScaleTo::create(0.1f, 1.0f), DelayTime::create(0.5f),
                                           MoveTo::create(1.0f, Vec2(W / 2, 2 * H)),
                                           RemoveSelf::create()));
    } else {
        BitmapLabel* banner =
            addLabel(board, Texts::get(Txt::Failure), "gold.fnt", 1, {bw / 2, bh / 2}, 10);
        banner->setOpacity(0);
        banner->runAction(Sequence::create(FadeIn::create(0.5f), DelayTime::create(0.5f),
                                           FadeOut::create(0.5f), RemoveSelf::create()));
        // Lives never go below none: the stage select counts down from 0.
        gs->setLife(std::max(lives - 1, 0));
    }

    addLabel(board, Texts::get(Txt::Result), "score.fnt", 0.4f, {bw / 2, 0.92f * bh});

    // Captions keep their left edge 40 points in; rows are 30 points apart.
    ResultSheet sheet(board, bw, {0.3f, 40, 0.68f * bw, 0.3f, 0.4f});
    BitmapLabel* depthCaption = sheet.caption(Texts::get(Txt::Depth), bh - 60);
    BitmapLabel* scoreCaption =
        sheet.caption(Texts::get(Txt::Score), depthCaption->positionY() - 30);
    BitmapLabel* timeCaption = sheet.caption(Texts::get(Txt::Time), scoreCaption->positionY() - 30);
    BitmapLabel* unit = sheet.unit(Texts::get(Txt::Metres), bh - 60);
    // The depth in metres stays clear of its unit however deep the run went.
    const float unitLeft = unit->positionX() - 0.5f * unit->scale() * unit->contentSize().width;
    // The last argument is the widest the number may be. It is centred at 0.68 of the board, so
    // the room up to 4 points before the unit counts twice: with the centre at 204 and the unit
    // starting at 240, that is 2 * (240 - 4 - 204) = 64.
    sheet.value(std::to_string(metresOf(gs->getDistance())), depthCaption->positionY(),
                2 * (unitLeft - 4 - 0.68f * bw));
    sheet.value(std::to_string(score), scoreCaption->positionY());
    sheet.value(timeText(time), timeCaption->positionY());

    // Uses the count from before the loss: failing with 2 lives leaves 1 and offers Retry, failing
    // with 1 leaves none and does not.
    const bool withRetry = cleared_ || lives > 1;

    Sprite* coinIcon = sheet.coinIcon(0.4f, timeCaption->positionY() - 40);
    coinIcon->setScaleY(0.4f / kBoardScaleY); // round on the stretched board
    const float coinY = coinIcon->positionY();
    sheet.coins(coins, coinY);
    // Coins are paid for a failed run too. The guard at the top keeps them from being added twice.
    gs->setTotalCoin(gs->getTotalCoin() + coins);

    // The tests run in the order of isCleared, so the first goal missed is the one named. Coins
    // need no test of their own: with the floor reached and score and time met, nothing else can
    // have failed.
    if (!cleared_) {
        // What failed, in ink between the coins and the stars: the goal the stage missed, or
        // how the run ended before its floor.
        const Txt why = time == 0 ? (gs->getHP() <= 0 ? Txt::EndNoLife : Txt::EndCrushed)
                        : goals.score != 0 && score < goals.score ? Txt::MissedScore
                        : goals.time != 0 && time > goals.time    ? Txt::MissedTime
                                                                  : Txt::MissedCoins;
        BitmapLabel* missed = addLabel(board, Texts::get(why), "score.fnt", 0.22f,
                                       {bw / 2, 0.5f * (coinY + kStarY * bh) + 2}, kMissedGoalTag);
        missed->setColor(ResultSheet::kInk);
        // Translations differ in length, so a long reason is fitted to 70 percent of the board's
        // width.
        fitLabelWidth(missed, 0.7f * bw, 0.22f);
    }

    const float starX[3] = {0.2f * bw, 0.5f * bw, 0.8f * bw};
    for (int i = 0; i < 3; ++i) {
        auto empty = Sprite::createWithFrame("view_star02");
        empty->setScale(0.4f);
        empty->setPosition(starX[i], kStarY * bh);
        board->addChild(std::move(empty), 0, kEmptyStarTag + i);
    }

    if (cleared_) {
        // starCount_ has to be set before the first star's fade ends, as the chain compares
        // against it.
        starCount_ = starsFor(time, score, goals.clearTime, goals.clearScore);
        // A record is only ever raised: 2 stars after a stored 3 are shown but not saved. The star
        // total is renewed after the new record is written, and only then.
        if (gs->isStagePlistExist() && recordedStars(gs->getStagePlist(stage)) < starCount_) {
            gs->writeStagePlist(stage, std::to_string(starCount_));
            gs->setNumStar(GameSettings::checkNumStars());
        }
        if (soundOn()) SoundController::playEffect("findse_star.mp3");
        // Only the first star is added here; each later one follows from the fade of the one
        // before.
        addStar(starX[0], 1);
    }

    // The last stage has no Next button, since nextStage would only lead back to it.
    const bool withNext = cleared_ && gs->getStage() <= kLastStage - 1;
    // The handler pointer is copied into the button's callback, because this parameter is gone by
    // the time of a tap.
    auto button = [this](const char* name, void (StoryStopLayer::*handler)(Node*)) {
        return menuButton(
            name, [this, handler](MenuItem* s) { (this->*handler)(s); }, 0.75f);
    };
    std::vector<std::unique_ptr<MenuItem>> top;
    // With a Retry there are two rows, and Next joins Stage in the lower one when a further stage
    // exists. Without it, Stage and Title share a single row set slightly higher.
    if (withRetry) {
        top.push_back(button("btnRetry", &StoryStopLayer::retryTapped));
        top.push_back(button("btnTitle", &StoryStopLayer::titleTapped));
        sheet.buttons(std::move(top), bw / 2, 0.2f * bh, kBackMenuTag);
        std::vector<std::unique_ptr<MenuItem>> bottom;
        bottom.push_back(button("btnStage", &StoryStopLayer::stageTapped));
        if (withNext) bottom.push_back(button("btnNext", &StoryStopLayer::nextTapped));
        sheet.buttons(std::move(bottom), bw / 2, 0.08f * bh);
    } else {
        top.push_back(button("btnStage", &StoryStopLayer::stageTapped));
        top.push_back(button("btnTitle", &StoryStopLayer::titleTapped));
        sheet.buttons(std::move(top), bw / 2, 0.22f * bh, kBackMenuTag);
        // Reached only by a failure that used up the last life, so the time of death is not moved
        // by other results.
        gs->setDeadTime();
    }

    setVisible(true);
    board->setVisible(true);
    if (PlayHUD* h = hud()) h->setButtonVisible(false);
    // The goal board is filled now, before Next can open it; after a failure there is no Next, so
    // it is left unwritten.
    if (cleared_) addClearStrings();
    sendResultAds();
}
