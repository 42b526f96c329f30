// The arcade pause dialog and result screen, with the records of each arcade mode.
#include "hud/StopLayer.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/core/Engine.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"
#include "hud/PlayHUD.h"
#include "hud/PlayRegistry.h"
#include "hud/ResultSheet.h"
#include "menus/MenuButton.h"
#include "menus/TitleLayer.h"
#include "shell/AdController.h"
#include "shell/Format.h"
#include "shell/ScreenFit.h"
#include "shell/SocialController.h"
#include "shell/SoundController.h"
#include "shell/Texts.h"
#include "state/ArcadeModes.h"
#include "state/GameSettings.h"

using namespace moth;

StopLayer::StopLayer(bool tall) {
    const Size win = engine().director().winSize();
    const float W = win.width, H = win.height;

    // Stretched buttons take the art drawn for the stretch, so their captions read normally.
    auto retry =
        menuButton(tall ? "btnRetryTall" : "btnRetry", [this](MenuItem* s) { retryTapped(s); });
    auto title =
        menuButton(tall ? "btnTitleTall" : "btnTitle", [this](MenuItem* s) { titleTapped(s); });
    if (tall) {
        retry->setScaleY(1.5f);
        title->setScaleY(1.5f);
    }
    std::vector<std::unique_ptr<MenuItem>> ways;
    ways.push_back(std::move(retry));
    ways.push_back(std::move(title));
    addPauseDialog(menuButton("btnBack", [this](MenuItem* s) { backTapped(s); }), std::move(ways));

    // The heading says what this screen is, on a plate that hides the read-outs behind it.
    auto plate = Sprite::createWithFrame("pause_plate");
    plate->setPosition(0.5f * W, 0.9f * H);
    Size plateSize = plate->contentSize();
    addLabel(plate.get(), Texts::get(Txt::Paused), "score.fnt", 0.4f,
             {plateSize.width / 2, plateSize.height / 2});
    addChild(std::move(plate), 0, kPausedTag);

    auto share = Menu::create(menuButton("btnFacebook", [this](MenuItem* s) { facebookTapped(s); }),
                              menuButton("btnTwitter", [this](MenuItem* s) { twitterTapped(s); }),
                              menuButton("btnLine", [this](MenuItem* s) { lineTapped(s); }));
    share->alignItemsHorizontallyWithPadding(20);
    share->setPosition(0.5f * W, 0.74f * H);
    addChild(std::move(share), 0, kShareMenuTag);

    auto reviewItem = MenuItemImage::create("btnReview_OFF.png", "btnReview_ON.png",
                                            [this](MenuItem* s) { reviewTapped(s); });
    reviewItem->setScale(0.4f);
    auto review = Menu::create(std::move(reviewItem));
    review->alignItemsHorizontallyWithPadding(20);
    review->setPosition(0.5f * W, 0.27f * H);
    addChild(std::move(review), 0, kReviewMenuTag);

    setVisible(false);
}

PlayRegistry& StopLayer::registry() const {
    return PlayRegistry::arcade();
}

int StopLayer::gameMode() const {
    // The arcade mode the run was started in, as the model of the run holds it.
    return registry().controls ? GameSettings::sharedSettings()->getMode() : -1;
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
    if (!Mode::isArcade(mode)) mode = Mode::kTimeAttack;
    restartRun([make = registry().sceneFor, mode] { return make(mode); });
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

BitmapLabel* StopLayer::addBadge(const std::string& text, Vec2 at, const BitmapLabel* under,
                                 float rightEdge) {
    BitmapLabel* badge = addLabel(this, text, "gold.fnt", 0.3f, at);
    const float halfWidth = 0.5f * badge->scale() * badge->contentSize().width;
    if (rightEdge > 0 && badge->positionX() + halfWidth > rightEdge)
        badge->setPosition(rightEdge - halfWidth, badge->positionY());
    if (under) {
        // It hops under that caption, never into it: the top of its highest hop stays clear
        // of the caption's lower edge. Placed before the hop starts from where it stands.
        const float captionBottom =
            under->positionY() - 0.5f * under->scale() * under->contentSize().height;
        const float half = 0.5f * badge->scale() * badge->contentSize().height;
        const float highest = captionBottom - kBadgeHop - half - 2;
        if (badge->positionY() > highest) badge->setPosition(badge->positionX(), highest);
    }
    badge->runAction(getJumpForever(5, kBadgeHop, 10));
    return badge;
}

void StopLayer::checkRecord(int mode, RecordStat stat, double value, const BitmapLabel* caption,
                            const BitmapLabel* shown) {
    const ArcadeRecord* record = arcadeRecord(mode, stat);
    if (record == nullptr) return;
    GameSettings* gs = GameSettings::sharedSettings();
    const double before = gs->getRecord(*record);
    // The run's model decides, and records the beaten record as an event.
    if (!gs->run().settleRecord(*record, static_cast<int>(stat), before, value)) return;
    BitmapLabel* badge =
        addBadge(Texts::get(Txt::New), {caption->positionX(), shown->positionY()}, caption);
    const float half = 0.5f * badge->scale() * badge->contentSize().height;
    // What it beat, under the badge; a first record beats only the first-start value.
    if (before != record->firstValue) {
        const int beat = static_cast<int>(before);
        std::string was = stat == RecordStat::Time    ? timeText(before)
                          : stat == RecordStat::Depth ? std::to_string(metresOf(beat))
                                                      : std::to_string(beat);
        constexpr float kWasScale = 0.22f;
        BitmapLabel* previous =
            addLabel(this, Texts::format(Txt::WasValue, was), "score.fnt", kWasScale, {0, 0});
        previous->setColor(ResultSheet::kInk);
        // Under the badge, but no further left than the caption: wider than the badge, it
        // would reach past the paper onto the frame.
        const float captionLeft =
            caption->positionX() - 0.5f * caption->scale() * caption->contentSize().width;
        const float halfWidth = 0.5f * kWasScale * previous->contentSize().width;
        // Its box meets the badge's, whose glyphs leave room: the coin row is close below.
        previous->setPosition(std::max(badge->positionX(), captionLeft + halfWidth),
                              badge->positionY() - half -
                                  0.5f * kWasScale * previous->contentSize().height);
        previous->setTag(kPreviousBestTag);
    }
    gs->setRecord(*record, value);
}

void StopLayer::showGameOver() {
    // Once per scene: a second call would pay the coins twice.
    if (resultShown_) return;
    resultShown_ = true;
    // The run's records and its coins reach the disk in one write: a kill between separate
    // flushes would keep a depth record without the score and coins of the same run.
    moth::Store::Batch oneWrite(engine().store());

    GameSettings* gs = GameSettings::sharedSettings();
    const Size win = engine().director().winSize();
    const float W = win.width, H = win.height;
    const int mode = gameMode();
    const int distance = gs->getDistance();
    const int score = gs->getScore();
    const double time = gs->getTime();

    SoundController::stopMusic();
    SoundController::playEffect("se_end.mp3");
    removeChildByTag(kFirstMenuTag);
    removeChildByTag(kSecondMenuTag);
    removeChildByTag(kPausedTag);
    // The result board hides the dialog's share row and review button: what cannot be seen
    // must not take a touch.
    removeChildByTag(kShareMenuTag);
    removeChildByTag(kReviewMenuTag);

    auto board = Sprite::createWithFrame("result");
    board->setPosition(W / 2, H / 2);
    board->setScaleY(1.2f);
    addChild(std::move(board), 0);

    // The board stays its size, centred: what is on it keeps its place from the middle.
    const auto mid = [](float y480) { return ScreenFit::middle(y480); };
    const float B = ScreenFit::kBaseHeight;
    addLabel(this, Texts::get(Txt::Result), "score.fnt", 0.45f, {W / 2, mid(0.85f * B)});
    ResultSheet sheet(this, W, {0.4f, 20, W / 2, 0, 0.45f, 92});

    // Depth; its value and unit sit a little under the caption.
    BitmapLabel* depthCaption = sheet.caption(Texts::get(Txt::Depth), mid(B - 110));
    BitmapLabel* unitLabel = sheet.unit(Texts::get(Txt::Metres), 0);
    unitLabel->setPosition(unitLabel->positionX(),
                           mid(B - 110) - unitLabel->contentSize().height / 2 + 10);
    BitmapLabel* depthValue =
        sheet.value(std::to_string(metresOf(distance)), unitLabel->positionY());
    checkRecord(mode, RecordStat::Depth, distance, depthCaption, depthValue);

    // Score.
    BitmapLabel* scoreCaption =
        sheet.caption(Texts::get(Txt::Score), depthCaption->positionY() - 70);
    BitmapLabel* scoreValue = sheet.value(std::to_string(score), depthValue->positionY() - 70);
    checkRecord(mode, RecordStat::Score, score, scoreCaption, scoreValue);

    // Time.
    BitmapLabel* timeCaption = sheet.caption(Texts::get(Txt::Time), scoreCaption->positionY() - 70);
    BitmapLabel* timeValue = sheet.value(timeText(time), scoreValue->positionY() - 70);
    checkRecord(mode, RecordStat::Time, time, timeCaption, timeValue);

    // Coins, with the bonus of a run that reached its goal.
    const float coinY = sheet.coinIcon(0.45f, mid(0.3f * B))->positionY();
    double coins = gs->getCoin();
    if (time > 0) {
        coins += kCoinBonus;
        // On the paper: no further right than the unit column ends.
        const float unitRight =
            unitLabel->positionX() + 0.5f * unitLabel->scale() * unitLabel->contentSize().width;
        addBadge(Texts::get(Txt::Bonus), {unitLabel->positionX() - 20, coinY}, nullptr, unitRight);
    }
    sheet.coins(coins, coinY);
    gs->setTotalCoin(gs->getTotalCoin() + coins);

    std::vector<std::unique_ptr<MenuItem>> buttons;
    buttons.push_back(menuButton(
        "btnRetry", [this](MenuItem* s) { retryTapped(s); }, 0.9f));
    buttons.push_back(menuButton(
        "btnTitle", [this](MenuItem* s) { titleTapped(s); }, 0.9f));
    sheet.buttons(std::move(buttons), W / 2, mid(0.18f * B), kFirstMenuTag);

    setVisible(true);
    if (PlayHUD* h = hud()) h->setButtonVisible(false);
    sendResultAds();
}
