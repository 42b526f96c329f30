// The arcade pause dialog and result screen, with the records of each arcade mode.
#include "hud/StopLayer.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/core/Engine.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"
#include "hud/PlayHUD.h"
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

StopLayer::StopLayer(bool tall) : tall_(tall) {
    const Size win = engine().director().winSize();
    const float W = win.width, H = win.height;

    auto back = Menu::create(menuButton("btnBack", [this](MenuItem* s) { backTapped(s); }));
    back->alignItemsVerticallyWithPadding(10);
    back->setPosition(0.25f * W, 0.5f * H);
    addChild(std::move(back), 0, kFirstMenuTag);

    auto retry = menuButton("btnRetry", [this](MenuItem* s) { retryTapped(s); });
    auto title = menuButton("btnTitle", [this](MenuItem* s) { titleTapped(s); });
    if (tall_) {
        retry->setScaleY(1.5f);
        title->setScaleY(1.5f);
    }
    auto runMenu = Menu::create(std::move(retry), std::move(title));
    runMenu->alignItemsVerticallyWithPadding(10);
    runMenu->setPosition(0.75f * W, 0.5f * H);
    addChild(std::move(runMenu), 0, kSecondMenuTag);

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

    auto growIn = [this](const std::string& text, Vec2 at) {
        BitmapLabel* value = addLabel(this, text, "score.fnt", 0, at);
        value->runAction(getScaleUp(0.7f, 0.45f));
        return value;
    };
    // Captions keep their left edge 20 points from the window edge.
    auto caption = [this](const std::string& text, float y) {
        auto label = BitmapLabel::create(text, "score.fnt");
        label->setScale(0.4f);
        label->setPosition(0.2f * label->contentSize().width + 20, y);
        return addChild(std::move(label), 0);
    };

    // Depth.
    BitmapLabel* depthCaption = caption("Depth", H - 110);
    auto unit = BitmapLabel::create("M", "score.fnt");
    unit->setScale(0.4f);
    const Size m = unit->contentSize();
    unit->setPosition(W - 0.2f * m.width - 20, H - 110 - m.height / 2 + 10);
    BitmapLabel* unitLabel = addChild(std::move(unit), 0);
    BitmapLabel* depthValue = growIn(integerText(distance), {W / 2, unitLabel->positionY()});
    if (mode == 3) {
        int best = gs->getBestDistance();
        if (best != -1 && best < distance) {
            addBadge("New", {depthCaption->positionX(), depthValue->positionY()});
            gs->setBestDistance(distance);
        }
    }

    // Score.
    BitmapLabel* scoreCaption = caption("Score", depthCaption->positionY() - 70);
    BitmapLabel* scoreValue = growIn(integerText(score), {W / 2, depthValue->positionY() - 70});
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
    BitmapLabel* timeCaption = caption("Time", scoreCaption->positionY() - 70);
    BitmapLabel* timeValue = growIn(timeText(time), {W / 2, scoreValue->positionY() - 70});
    if (mode == 0) {
        double best = gs->getBestTime();
        if (best != -1 && time != 0 && best > time) {
            addBadge("New", {timeCaption->positionX(), timeValue->positionY()});
            gs->setBestTime(time);
        }
    }

    // Coins, with the bonus of a run that reached its goal.
    auto coinIcon = Sprite::createWithFrame("coin");
    coinIcon->setScale(0.45f);
    coinIcon->setPosition(0.2f * coinIcon->contentSize().width + 20, 0.3f * H);
    const float coinY = coinIcon->positionY();
    addChild(std::move(coinIcon), 0);
    double coins = gs->getCoin();
    if (time > 0) {
        coins += kCoinBonus;
        addBadge("Bonus!", {unitLabel->positionX() - 20, coinY});
    }
    char coinText[64];
    std::snprintf(coinText, sizeof coinText, "%.0lf", coins);
    growIn(coinText, {W / 2, coinY});
    gs->setTotalCoin(gs->getTotalCoin() + coins);

    auto retry = menuButton(
        "btnRetry", [this](MenuItem* s) { retryTapped(s); }, 0.9f);
    auto title = menuButton(
        "btnTitle", [this](MenuItem* s) { titleTapped(s); }, 0.9f);
    auto buttons = Menu::create(std::move(retry), std::move(title));
    buttons->alignItemsHorizontallyWithPadding(30);
    buttons->setPosition(W / 2, 0.18f * H);
    addChild(std::move(buttons), 0, kFirstMenuTag);

    setVisible(true);
    if (PlayHUD* h = hud()) h->setButtonVisible(false);
    sendResultAds();
}
