// The story pause dialog, the result with its goals, stars, lives and unlocking, and the goal
// and star boards of the next stage.
#include "hud/StoryStopLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/ParticleEmitter.h"
#include "hud/PlayHUD.h"
#include "menus/MenuButton.h"
#include "menus/StageBoardWriter.h"
#include "menus/StageGoals.h"
#include "menus/StageLayer.h"
#include "menus/TitleLayer.h"
#include "play/GameStoryLayer.h"
#include "play/PlayRegistry.h"
#include "shell/SoundController.h"
#include "state/GameSettings.h"

using namespace moth;

namespace {

constexpr float kStarY = 0.37f; // of the result board's height

// A stage record as a star count; anything that is not 0 .. 3 is read as 0.
int recordedStars(const std::string& text) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || v < 0 || v > 3) return 0;
    return static_cast<int>(v);
}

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

    auto backItem = menuButton(
        "btnBack", [this](MenuItem* s) { backTapped(s); }, 1.1f);
    auto back = Menu::create(std::move(backItem));
    back->alignItemsVerticallyWithPadding(10);
    back->setPosition(0.25f * W, 0.5f * H);
    addChild(std::move(back), 0, kBackMenuTag);

    auto run = Menu::create(menuButton("btnRetry", [this](MenuItem* s) { retryTapped(s); }),
                            menuButton("btnTitle", [this](MenuItem* s) { titleTapped(s); }),
                            menuButton("btnStage", [this](MenuItem* s) { stageTapped(s); }));
    run->alignItemsVerticallyWithPadding(10);
    run->setPosition(0.75f * W, 0.5f * H);
    addChild(std::move(run), 0, kRunMenuTag);

    showClearDialog();

    const int stage = gs->getStage();
    addLabel(this, "Level", "score.fnt", 0.5f, {0.38f * W, 0.88f * H}, 0, kLevelCaptionTag);
    addLabel(this, std::to_string(stage), "score.fnt", 0.5f, {0.7f * W, 0.88f * H}, 0,
             kLevelValueTag);

    const float starX[3] = {0.2f * W, 0.5f * W, 0.8f * W};
    for (int i = 0; i < 3; ++i) {
        auto empty = Sprite::createWithFrame("view_star02");
        empty->setScale(0.4f);
        empty->setPosition(starX[i], 0.78f * H);
        addChild(std::move(empty), 0, kEmptyStarTag + i);
    }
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

    auto star = Sprite::createWithFrame("bord_clear");
    star->setPosition(W / 2, H / 2);
    star->setVisible(false);
    const Size bs = star->contentSize();
    auto yes = menuButton(
        "btnYes", [this](MenuItem* s) { starBoardYesTapped(s); }, 0.7f);
    auto no = menuButton(
        "btnNo", [this](MenuItem* s) { clearBoardNoTapped(s); }, 0.7f);
    auto starMenu = Menu::create(std::move(yes), std::move(no));
    starMenu->alignItemsHorizontallyWithPadding(40);
    starMenu->setPosition(bs.width / 2, 0.27f * bs.height);
    star->addChild(std::move(starMenu), 0);
    starBoard_ = addChild(std::move(star), 6);
}

void StoryStopLayer::showClearDialog() {
    const Size win = engine().director().winSize();
    auto goal = Sprite::createWithFrame("bord_goal");
    goal->setPosition(win.width / 2, win.height / 2);
    goal->setVisible(false);
    auto yes = menuButton(
        "btnYes", [this](MenuItem* s) { clearBoardYesTapped(s); }, 0.7f);
    auto no = menuButton(
        "btnNo", [this](MenuItem* s) { clearBoardNoTapped(s); }, 0.7f);
    auto menu = Menu::create(std::move(yes), std::move(no));
    menu->alignItemsHorizontallyWithPadding(40);
    menu->setPosition(win.width / 2, 0.3f * win.height);
    goal->addChild(std::move(menu), 0);
    goalBoard_ = addChild(std::move(goal), 5);
}

PlayRegistry& StoryStopLayer::registry() const {
    return PlayRegistry::story();
}

int StoryStopLayer::nextStage() {
    return std::min(GameSettings::sharedSettings()->getStage() + 1, kLastStage);
}

// --- rules -----------------------------------------------------------------------------------

bool StoryStopLayer::isCleared(double time, int score, double coins, int scoreGoal, int timeLimit,
                               int coinGoal) {
    if (time == 0) return false;
    if (scoreGoal != 0 && score < scoreGoal) return false;
    if (timeLimit != 0 && time > timeLimit) return false;
    if (coinGoal != 0 && static_cast<int>(coins) < coinGoal) return false;
    return true;
}

int StoryStopLayer::starsFor(double time, int score, int clearTime, int clearScore) {
    if (time <= clearTime && score >= clearScore + 4000) return 3;
    if (time <= clearTime + 30 && score >= clearScore + 2000) return 2;
    return 1;
}

// --- buttons ---------------------------------------------------------------------------------

void StoryStopLayer::retryTapped(Node*) {
    if (goalBoard_->isVisible()) return;
    SoundController::selectTapped();
    resumeLoop();
    int stage = GameSettings::sharedSettings()->getStage();
    restartRun([stage] { return GameStoryLayer::scene(stage); });
}

void StoryStopLayer::titleTapped(Node*) {
    if (goalBoard_->isVisible()) return;
    leaveRun([] { return TitleLayer::scene(); }, 0.5f);
}

void StoryStopLayer::stageTapped(Node*) {
    if (goalBoard_->isVisible()) return;
    leaveRun([] { return StageLayer::createScene(); }, 1.0f);
}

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
    restartRun([stage] { return GameStoryLayer::scene(stage); });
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
    GameSettings* gs = GameSettings::sharedSettings();
    const Size win = engine().director().winSize();
    const float W = win.width, H = win.height;

    for (int tag :
         {kEmptyStarTag, kEmptyStarTag + 1, kEmptyStarTag + 2, kFilledStarTag, kFilledStarTag + 1,
          kFilledStarTag + 2, kBackMenuTag, kRunMenuTag, kLevelCaptionTag, kLevelValueTag})
        removeChildByTag(tag);
    if (soundOn()) {
        engine().audio().stopMusic();
        SoundController::playEffect("se_end.mp3");
    }

    auto boardSprite = Sprite::createWithFrame("result");
    boardSprite->setScaleY(1.2f);
    boardSprite->setPosition(W / 2, H / 2);
    resultBoard_ = addChild(std::move(boardSprite), 3);
    Sprite* board = resultBoard_;
    const float bw = board->contentSize().width, bh = board->contentSize().height;

    const int stage = gs->getStoryLevel();
    const StageGoals goals = StageGoals::read(stage);
    const int score = gs->getScore();
    const double time = gs->getTime();
    const double coins = gs->getCoin();
    const int lives = gs->getLife();
    cleared_ = isCleared(time, score, coins, goals.score, goals.time, goals.coin);

    // The banner is the board's child, so it leaves with the scene.
    if (cleared_) {
        if (stage >= gs->getPuzzleLevel()) gs->setPuzzleLevel(stage + 1);
        BitmapLabel* banner = addLabel(board, "Clear!", "gold.fnt", 0, {bw / 2, bh / 2}, 10);
        banner->runAction(Sequence::create(ScaleTo::create(0.1f, 1.0f), DelayTime::create(0.5f),
                                           MoveTo::create(1.0f, Vec2(W / 2, 2 * H)),
                                           RemoveSelf::create()));
    } else {
        BitmapLabel* banner = addLabel(board, "Failure", "gold.fnt", 1, {bw / 2, bh / 2}, 10);
        banner->setOpacity(0);
        banner->runAction(Sequence::create(FadeIn::create(0.5f), DelayTime::create(0.5f),
                                           FadeOut::create(0.5f), RemoveSelf::create()));
        // Lives never go below none: the stage select counts down from 0.
        gs->setLife(std::max(lives - 1, 0));
    }

    addLabel(board, "Result", "score.fnt", 0.4f, {bw / 2, 0.92f * bh});

    // Captions keep their left edge 40 points in; rows are 30 points apart.
    auto caption = [board](const std::string& text, float y) {
        auto label = BitmapLabel::create(text, "score.fnt");
        label->setScale(0.3f);
        label->setPosition(0.15f * label->contentSize().width + 40, y);
        return board->addChild(std::move(label), 0);
    };
    auto value = [this, board, bw](const std::string& text, float y) {
        BitmapLabel* label = addLabel(board, text, "score.fnt", 0.3f, {0.68f * bw, y});
        label->runAction(getScaleUp(0.7f, 0.4f));
    };
    BitmapLabel* depthCaption = caption("Depth", bh - 60);
    BitmapLabel* scoreCaption = caption("Score", depthCaption->positionY() - 30);
    BitmapLabel* timeCaption = caption("Time", scoreCaption->positionY() - 30);
    auto unit = BitmapLabel::create("M", "score.fnt");
    unit->setScale(0.3f);
    unit->setPosition(bw - 0.15f * unit->contentSize().width - 40, bh - 60);
    board->addChild(std::move(unit), 0);
    value(std::to_string(gs->getDistance()), depthCaption->positionY());
    value(std::to_string(score), scoreCaption->positionY());
    value(timeText(time), timeCaption->positionY());

    const bool withRetry = cleared_ || lives > 1;

    auto coinIcon = Sprite::createWithFrame("coin");
    coinIcon->setScale(0.4f);
    coinIcon->setPosition(0.15f * coinIcon->contentSize().width + 40,
                          timeCaption->positionY() - 40);
    const float coinY = coinIcon->positionY();
    board->addChild(std::move(coinIcon), 0);
    char coinText[64];
    std::snprintf(coinText, sizeof coinText, "%.0lf", coins);
    value(coinText, coinY);
    gs->setTotalCoin(gs->getTotalCoin() + coins);

    const float starX[3] = {0.2f * bw, 0.5f * bw, 0.8f * bw};
    for (int i = 0; i < 3; ++i) {
        auto empty = Sprite::createWithFrame("view_star02");
        empty->setScale(0.4f);
        empty->setPosition(starX[i], kStarY * bh);
        board->addChild(std::move(empty), 0, kEmptyStarTag + i);
    }

    if (cleared_) {
        starCount_ = starsFor(time, score, goals.clearTime, goals.clearScore);
        if (gs->isStagePlistExist() && recordedStars(gs->getStagePlist(stage)) < starCount_) {
            gs->writeStagePlist(stage, std::to_string(starCount_));
            gs->setNumStar(GameSettings::checkNumStars());
        }
        if (soundOn()) SoundController::playEffect("findse_star.mp3");
        addStar(starX[0], 1);
    }

    const bool withNext = cleared_ && gs->getStage() <= kLastStage - 1;
    auto button = [this](const char* name, void (StoryStopLayer::*handler)(Node*)) {
        return menuButton(
            name, [this, handler](MenuItem* s) { (this->*handler)(s); }, 0.75f);
    };
    if (withRetry) {
        auto top = Menu::create(button("btnRetry", &StoryStopLayer::retryTapped),
                                button("btnTitle", &StoryStopLayer::titleTapped));
        top->alignItemsHorizontallyWithPadding(30);
        top->setPosition(bw / 2, 0.2f * bh);
        board->addChild(std::move(top), 0, kBackMenuTag);
        auto bottom = Menu::create(button("btnStage", &StoryStopLayer::stageTapped));
        if (withNext) bottom->addItem(button("btnNext", &StoryStopLayer::nextTapped));
        bottom->alignItemsHorizontallyWithPadding(30);
        bottom->setPosition(bw / 2, 0.08f * bh);
        board->addChild(std::move(bottom), 0);
    } else {
        auto only = Menu::create(button("btnStage", &StoryStopLayer::stageTapped),
                                 button("btnTitle", &StoryStopLayer::titleTapped));
        only->alignItemsHorizontallyWithPadding(30);
        only->setPosition(bw / 2, 0.22f * bh);
        board->addChild(std::move(only), 0, kBackMenuTag);
        gs->setDeadTime();
    }

    setVisible(true);
    board->setVisible(true);
    if (PlayHUD* h = hud()) h->setButtonVisible(false);
    if (cleared_) addClearStrings();
    sendResultAds();
}
