// The stage select's counters, buttons, dialogs and the life refill.
#include "menus/StageHUD.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"
#include "menus/ChoiceBoard.h"
#include "menus/MenuButton.h"
#include "menus/ShopLayer.h"
#include "menus/StageBoardWriter.h"
#include "menus/TitleLayer.h"
#include "play/GameStoryLayer.h"
#include "shell/AdController.h"
#include "shell/SoundController.h"
#include "shell/Util.h"
#include "state/GameSettings.h"

namespace {

// Handles what lies over the stage select: counters, dialogs and the free life. A stage goes to
// showClearBoard, which keeps it in selectedStage_; Yes on the goal board leads to the star board,
// and Yes there fades into story play. With no lives left, the constructor either grants a life
// whose wait is over or starts a one-second timer, and deadTimeTick grants it later. The lives and
// the time the wait counts from are kept in GameSettings, so the wait goes on while this layer
// does not exist.
constexpr const char* kFont = "score.fnt";

} // namespace

StageHUD::StageHUD() {
    // Set at once, so shared() already gives the new HUD even while an older one still exists.
    shared_ = this;
    AdController::stopAds();
    AdController::showBannerBtm();
    selectedStage_ = 1;

    const moth::Size win = moth::engine().director().winSize();
    GameSettings* settings = GameSettings::sharedSettings();
    auto tap = [this](void (StageHUD::*handler)(moth::MenuItem*)) {
        return [this, handler](moth::MenuItem* sender) { (this->*handler)(sender); };
    };

    const moth::Vec2 centre{win.width / 2, win.height / 2};
    titleDialog_ = addChild(ChoiceBoard::hidden("bord_title", centre), 5);
    // Every board's menu is placed by the title dialog's size.
    const float bw = titleDialog_->contentSize().width;
    const float bh = titleDialog_->contentSize().height;

    // A local copy, because the refill below may raise it before the label is made.
    int lives = settings->getLife();
    noLifeDialog_ = addChild(ChoiceBoard::hidden("nolife_dialog", centre), 5);

    if (lives < 1) {
        const double remaining = refillRemaining();
        if (remaining > 0) {
            auto label = moth::BitmapLabel::create(countdownText(remaining), kFont);
            label->setScale(0.5f);
            label->setPosition(win.width / 2, noLifeDialog_->contentSize().height * 0.52f);
            deadTimeLabel_ = noLifeDialog_->addChild(std::move(label));
            // The timer has a name so that the tick itself and the handlers leaving this scene can
            // stop it.
            schedule(
                kCountdownTimer, [this](float dt) { deadTimeTick(dt); }, 1.0f);
        } else {
            // The wait ran out before this screen was built. One life is granted, however long ago
            // that was.
            lives += 1;
            settings->setLife(lives);
        }
    }

    const moth::Vec2 livesAt{40, win.height - 25};
    auto lifeIcon = moth::Sprite::createWithFrame("player_life");
    lifeIcon->setScale(0.4f);
    lifeIcon->setPosition(livesAt);
    addChild(std::move(lifeIcon), 1);
    auto livesLabel = moth::BitmapLabel::create(std::to_string(lives), kFont);
    fitLabelWidth(livesLabel.get(), kLivesTextWidth, 0.3f);
    livesLabel->setPosition(livesAt);
    // The tag lets deadTimeTick find this label and rewrite it when the free life arrives.
    addChild(std::move(livesLabel), 1, kLivesLabelTag);

    const moth::Vec2 coinAt{livesAt.x + 80, livesAt.y};
    auto coinIcon = moth::Sprite::createWithFrame("coin");
    coinIcon->setScale(0.5f);
    coinIcon->setPosition(coinAt);
    addChild(std::move(coinIcon), 1);
    char coins[48];
    std::snprintf(coins, sizeof coins, "%.0lf", settings->getTotalCoin());
    auto coinLabel = moth::BitmapLabel::create(coins, kFont);
    fitLabelWidth(coinLabel.get(), kCoinTextWidth, 0.3f);
    coinLabel->setPosition(coinAt);
    addChild(std::move(coinLabel), 1);

    ChoiceBoard::addButtons(titleDialog_, {"btnYes", tap(&StageHUD::returnYesTapped)},
                            {"btnNo", tap(&StageHUD::returnNoTapped)},
                            {1.f, 20, {bw / 2, bh * 0.45f}});

    auto home = menuButton("btnHome", tap(&StageHUD::stopTapped));
    // Read now, because home is moved into the menu on the next step.
    const float homeHeight = home->contentSize().height;
    auto homeMenu =
        moth::Menu::create(menuButton("btnShop", tap(&StageHUD::shopTapped)), std::move(home));
    homeMenu->alignItemsHorizontallyWithPadding(20);
    homeMenu->setPosition(win.width * 0.8f, win.height - homeHeight / 2);
    for (moth::MenuItem* item : homeMenu->items()) item->setScale(0.8f);
    homeMenu_ = addChild(std::move(homeMenu), 1);

    const ChoiceBoard::Row boardRow{0.7f, 40, {bw / 2, bh * 0.27f}};
    goalBoard_ = addChild(
        ChoiceBoard::create("bord_goal", centre, {"btnYes", tap(&StageHUD::clearBoardYesTapped)},
                            {"btnNo", tap(&StageHUD::clearBoardNoTapped)}, boardRow),
        5);

    // The countdown, when there is one, is already on this board, under the buttons.
    ChoiceBoard::addButtons(noLifeDialog_, {"btnOK", tap(&StageHUD::returnNoTapped)},
                            {"btnBuy", tap(&StageHUD::buyTapped)}, {0.7f, 40, {bw / 2, bh * 0.4f}});

    // No is handled as on the goal board, since that handler closes both boards.
    starBoard_ = addChild(
        ChoiceBoard::create("bord_clear", centre, {"btnYes", tap(&StageHUD::starBoardYesTapped)},
                            {"btnNo", tap(&StageHUD::clearBoardNoTapped)}, boardRow),
        5);
}

StageHUD::~StageHUD() {
    // A newer HUD may have registered itself before this one is destroyed; its pointer must
    // survive.
    if (shared_ == this) shared_ = nullptr;
}

// With a dead time of 1000 and now at 1100, 1000 + 300 - 1100 leaves 200 seconds. Once the wait is
// over the result is zero or negative, so callers test for > 0.
double StageHUD::refillRemaining() {
    GameSettings* settings = GameSettings::sharedSettings();
    const double now = gettimeofday_sec();
    // Has to come before the return reads the dead time again: a stored 5000 with now at 1000
    // would otherwise mean a wait of 4300 seconds instead of about 300.
    if (now < settings->getDeadTime()) settings->setDeadTime(); // count from now instead
    return settings->getDeadTime() + kRefillSeconds - now;
}

std::string StageHUD::countdownText(double remaining) {
    // Written as a negation so that NaN, which fails every comparison, also becomes 0.
    if (!(remaining > 0)) remaining = 0;
    if (remaining > 5999) remaining = 5999; // "99'59" at most
    const int minutes = static_cast<int>(remaining / 60);
    // 125.9 seconds give 2 minutes and 5.9 seconds, shown as "02'05".
    const int seconds = static_cast<int>(remaining - 60.0 * minutes);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d'%02d", minutes, seconds);
    return buf;
}

void StageHUD::deadTimeTick(float) {
    const double remaining = refillRemaining();
    if (remaining > 0) {
        // The label exists only if the constructor found a wait still running.
        if (deadTimeLabel_ != nullptr) deadTimeLabel_->setString(countdownText(remaining));
        return;
    }
    GameSettings* settings = GameSettings::sharedSettings();
    // Read from the settings, not from the label, so the stored count is what grows.
    const int lives = settings->getLife() + 1;
    settings->setLife(lives);
    if (auto* label = getChildByTag<moth::BitmapLabel>(kLivesLabelTag)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0lf", static_cast<double>(lives));
        label->setString(buf);
        // The new count can be wider than the old one, so the width is fitted again.
        fitLabelWidth(label, kLivesTextWidth, 0.3f);
    }
    noLifeDialog_->setVisible(false);
    // The dead time is not changed here, so another tick would again find the wait over and grant
    // one more life every second.
    unschedule(kCountdownTimer);
}

bool StageHUD::isDialogOpen() const {
    // The star board counts too: a stage picked behind it would open a second board.
    return titleDialog_->isVisible() || goalBoard_->isVisible() || noLifeDialog_->isVisible() ||
           starBoard_->isVisible();
}

void StageHUD::showNoLifeDialog() {
    // Unlike the other dialogs, this one leaves the Home and Shop buttons visible; their handlers
    // check for it themselves.
    noLifeDialog_->setVisible(true);
    AdController::showIcon();
    AdController::showInter();
}

void StageHUD::showClearBoard(int stage) {
    goalBoard_->setVisible(true);
    homeMenu_->setVisible(false);
    // Must be set before addClearStrings, which reads the stage from here.
    selectedStage_ = stage;
    addClearStrings();
    AdController::showInter();
    AdController::showIcon();
}

void StageHUD::addClearStrings() {
    // writeGoals only adds, so the last stage's labels have to go first.
    StageBoardWriter::removeGoals(goalBoard_, StageBoardWriter::kStageSelectTags);
    StageBoardWriter::writeGoals(goalBoard_, selectedStage_, StageBoardWriter::kStageSelectTags);
}

void StageHUD::showStarBoard() {
    StageBoardWriter::writeStarThresholds(starBoard_, selectedStage_,
                                          StageBoardWriter::kStageSelectStarTag);
}

void StageHUD::clearBoardYesTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    // The star board opens before the goal board closes, and its numbers are written for the stage
    // chosen in showClearBoard.
    starBoard_->setVisible(true);
    goalBoard_->setVisible(false);
    homeMenu_->setVisible(false);
    showStarBoard();
}

void StageHUD::starBoardYesTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    openStoryStage(selectedStage_);
}

void StageHUD::openStoryStage(int stage) {
    moth::engine().director().replaceSceneWithFade(GameStoryLayer::scene(stage), 1.0f);
}

// Serves No on both boards, so it hides both without asking which was open, and brings back the
// buttons showClearBoard hid.
void StageHUD::clearBoardNoTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    goalBoard_->setVisible(false);
    homeMenu_->setVisible(true);
    starBoard_->setVisible(false);
    AdController::stopIcon();
}

void StageHUD::stopTapped(moth::MenuItem*) {
    // Tested before the sound, so a refused tap is silent.
    if (isDialogOpen()) return;
    SoundController::stopTapped();
    titleDialog_->setVisible(true);
    homeMenu_->setVisible(false);
    AdController::showInter();
    AdController::showIcon();
}

void StageHUD::returnYesTapped(moth::MenuItem*) {
    moth::Director& director = moth::engine().director();
    if (director.isPaused()) director.resume();
    SoundController::returnYesTapped();
    // The old scene may live on during the half-second fade, and the countdown should not tick in
    // it.
    unschedule(kCountdownTimer);
    director.replaceSceneWithFade(TitleLayer::scene(), 0.5f);
}

// Shared by No on the title dialog and OK on the no-life dialog, hence both are hidden.
void StageHUD::returnNoTapped(moth::MenuItem*) {
    SoundController::returnNoTapped();
    titleDialog_->setVisible(false);
    homeMenu_->setVisible(true);
    noLifeDialog_->setVisible(false);
    AdController::stopIcon();
}

void StageHUD::shopTapped(moth::MenuItem*) {
    // Only this dialog needs a test: the others hide homeMenu_, and the Shop button with it, when
    // they open.
    if (noLifeDialog_->isVisible()) return;
    SoundController::selectTapped();
    unschedule(kCountdownTimer);
    moth::engine().director().replaceScene(ShopLayer::scene());
}

// No dialog test here, because this button sits on the no-life dialog itself and is meant to work
// while that is open.
void StageHUD::buyTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    unschedule(kCountdownTimer);
    moth::engine().director().replaceScene(ShopLayer::scene());
}
