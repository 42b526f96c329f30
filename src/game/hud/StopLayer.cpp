// The arcade pause dialog and result screen, with the records of each arcade mode.
#include "hud/StopLayer.h"

#include "engine/actions/Actions.h"
#include "engine/core/Engine.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"
#include "hud/PlayHUD.h"
#include "hud/ResultSheet.h"
#include "menus/MenuButton.h"
#include "menus/TitleLayer.h"
#include "play/GameLayer.h"
#include "play/PlayRegistry.h"
#include "shell/AdController.h"
#include "shell/SocialController.h"
#include "shell/SoundController.h"
#include "state/GameSettings.h"

using namespace moth;

namespace {

std::string integerText(int v) {
    return std::to_string(v);
}

} // namespace

StopLayer::StopLayer(bool tall) {
    const Size win = engine().director().winSize();
    const float W = win.width, H = win.height;

    auto retry = menuButton("btnRetry", [this](MenuItem* s) { retryTapped(s); });
    auto title = menuButton("btnTitle", [this](MenuItem* s) { titleTapped(s); });
    if (tall) {
        retry->setScaleY(1.5f);
        title->setScaleY(1.5f);
    }
    std::vector<std::unique_ptr<MenuItem>> ways;
    ways.push_back(std::move(retry));
    ways.push_back(std::move(title));
    addPauseDialog(menuButton("btnBack", [this](MenuItem* s) { backTapped(s); }), std::move(ways));

    auto share = Menu::create(menuButton("btnFacebook", [this](MenuItem* s) { facebookTapped(s); }),
                              menuButton("btnTwitter", [this](MenuItem* s) { twitterTapped(s); }),
                              menuButton("btnLine", [this](MenuItem* s) { lineTapped(s); }));
    share->alignItemsHorizontallyWithPadding(20);
    share->setPosition(0.5f * W, 0.74f * H);
    addChild(std::move(share), 0);

    auto reviewItem = MenuItemImage::create("btnReview_OFF.png", "btnReview_ON.png",
                                            [this](MenuItem* s) { reviewTapped(s); });
    reviewItem->setScale(0.4f);
    auto review = Menu::create(std::move(reviewItem));
    review->alignItemsHorizontallyWithPadding(20);
    review->setPosition(0.5f * W, 0.27f * H);
    addChild(std::move(review), 0);

    setVisible(false);
}

PlayRegistry& StopLayer::registry() const {
    return PlayRegistry::arcade();
}

int StopLayer::gameMode() const {
    GameLayer* layer = GameLayer::sharedScene();
    return layer ? layer->getGameMode() : -1;
}

std::unique_ptr<Action> StopLayer::getJumpForever(float duration, int height, int jumps) {
    return RepeatForever::create(
        JumpBy::create(duration, Vec2(0, 0), static_cast<float>(height), jumps));
}

// --- buttons ---------------------------------------------------------------------------------

void StopLayer::retryTapped(Node*) {
    SoundController::selectTapped();
    resumeLoop();
    int mode = gameMode();
    if (mode < 0) mode = 0;
    restartRun([mode] { return GameLayer::scene(mode); });
}

void StopLayer::titleTapped(Node*) {
    leaveRun([] { return TitleLayer::scene(); }, 0.5f);
}

void StopLayer::twitterTapped(Node*) {
    SoundController::selectTapped();
    SocialController::showTwitter("");
}

void StopLayer::facebookTapped(Node*) {
    SoundController::selectTapped();
    SocialController::showFacebook("");
}

void StopLayer::lineTapped(Node*) {
    SoundController::selectTapped();
    SocialController::showLine();
}

void StopLayer::reviewTapped(Node*) {
    SoundController::selectTapped();
    SocialController::showReview();
}

// --- result screen ---------------------------------------------------------------------------

void StopLayer::addBadge(const std::string& text, Vec2 at) {
    BitmapLabel* badge = addLabel(this, text, "gold.fnt", 0.3f, at);
    badge->runAction(getJumpForever(5, 10, 10));
}

void StopLayer::showGameOver() {
    // Once per scene: a second call would pay the coins twice.
    if (resultShown_) return;
    resultShown_ = true;

    GameSettings* gs = GameSettings::sharedSettings();
    const Size win = engine().director().winSize();
    const float W = win.width, H = win.height;
    const int mode = gameMode();
    const int distance = gs->getDistance();
    const int score = gs->getScore();
    const double time = gs->getTime();

    if (soundOn()) {
        engine().audio().stopMusic();
        SoundController::playEffect("se_end.mp3");
    }
    removeChildByTag(kFirstMenuTag);
    removeChildByTag(kSecondMenuTag);

    auto board = Sprite::createWithFrame("result");
    board->setPosition(W / 2, H / 2);
    board->setScaleY(1.2f);
    addChild(std::move(board), 0);

    addLabel(this, "Result", "score.fnt", 0.45f, {W / 2, 0.85f * H});
    ResultSheet sheet(this, W, {0.4f, 20, W / 2, 0, 0.45f});

    // Depth; its value and unit sit a little under the caption.
    BitmapLabel* depthCaption = sheet.caption("Depth", H - 110);
    BitmapLabel* unitLabel = sheet.unit("M", 0);
    unitLabel->setPosition(unitLabel->positionX(),
                           H - 110 - unitLabel->contentSize().height / 2 + 10);
    BitmapLabel* depthValue = sheet.value(integerText(distance), unitLabel->positionY());
    if (mode == 3) {
        int best = gs->getBestDistance();
        if (best != -1 && best < distance) {
            addBadge("New", {depthCaption->positionX(), depthValue->positionY()});
            gs->setBestDistance(distance);
        }
    }

    // Score.
    BitmapLabel* scoreCaption = sheet.caption("Score", depthCaption->positionY() - 70);
    BitmapLabel* scoreValue = sheet.value(integerText(score), depthValue->positionY() - 70);
    bool hasScoreRecord = mode >= 1 && mode <= 3;
    if (hasScoreRecord) {
        int best = mode == 1   ? static_cast<int>(gs->getBestFiveHundredScore())
                   : mode == 2 ? static_cast<int>(gs->getBestThousandScore())
                               : gs->getBestScore();
        if (best != -1 && best < score) {
            addBadge("New", {scoreCaption->positionX(), scoreValue->positionY()});
            if (mode == 1) gs->setBestFiveHundredScore(score);
            if (mode == 2) gs->setBestThousandScore(score);
            if (mode == 3) gs->setBestScore(score);
        }
    }

    // Time.
    BitmapLabel* timeCaption = sheet.caption("Time", scoreCaption->positionY() - 70);
    BitmapLabel* timeValue = sheet.value(timeText(time), scoreValue->positionY() - 70);
    if (mode == 0) {
        double best = gs->getBestTime();
        if (best != -1 && time != 0 && best > time) {
            addBadge("New", {timeCaption->positionX(), timeValue->positionY()});
            gs->setBestTime(time);
        }
    }

    // Coins, with the bonus of a run that reached its goal.
    const float coinY = sheet.coinIcon(0.45f, 0.3f * H)->positionY();
    double coins = gs->getCoin();
    if (time > 0) {
        coins += kCoinBonus;
        addBadge("Bonus!", {unitLabel->positionX() - 20, coinY});
    }
    sheet.coins(coins, coinY);
    gs->setTotalCoin(gs->getTotalCoin() + coins);

    std::vector<std::unique_ptr<MenuItem>> buttons;
    buttons.push_back(menuButton(
        "btnRetry", [this](MenuItem* s) { retryTapped(s); }, 0.9f));
    buttons.push_back(menuButton(
        "btnTitle", [this](MenuItem* s) { titleTapped(s); }, 0.9f));
    sheet.buttons(std::move(buttons), W / 2, 0.18f * H, kFirstMenuTag);

    setVisible(true);
    if (PlayHUD* h = hud()) h->setButtonVisible(false);
    sendResultAds();
}
