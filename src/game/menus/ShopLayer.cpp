// The coin shop's offers, its dialogs and the purchase.
#include "menus/ShopLayer.h"

#include <cstdio>
#include <limits>

#include "engine/actions/Actions.h"
#include "engine/core/Engine.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"
#include "menus/MenuButton.h"
#include "menus/StageLayer.h"
#include "shell/AdController.h"
#include "shell/ScreenFit.h"
#include "shell/SoundController.h"
#include "state/GameSettings.h"

namespace {

// Sells packs of lives for coins, with the flow kept in the dialogs' visibility and in price_. A
// buy button hands its pack's price to chooseOffer, which stores it and opens either the confirm
// dialog or the notice about missing coins. Yes reads price_ back, changes coins and lives in
// GameSettings, refreshes the counts and shows the after-purchase dialog until a timed action
// hides it. While a dialog is up, the buy and back handlers return at once. The constructor has to
// create the labels before updateLabels runs and the dialogs before setAllDialogsVisible, since
// both use the pointers unchecked.
struct Offer {
    // A double like the coin total it is compared with; whole numbers this small are exact, so
    // livesForPrice may test them with ==.
    double price;
    int lives;
};
// Top to bottom on the shop picture.
constexpr Offer kOffers[] = {{50, 5}, {90, 10}, {400, 50}, {700, 100}};

constexpr const char* kFont = "score.fnt";

} // namespace

std::unique_ptr<moth::Scene> ShopLayer::scene() {
    auto scene = std::make_unique<moth::Scene>();
    scene->addChild(std::make_unique<ShopLayer>(), 0);
    return scene;
}

// The price doubles as the key of the pack, so two packs must not share one: the first match would
// win. 400 gives 50, while 401 gives 0.
int ShopLayer::livesForPrice(double price) {
    for (const Offer& offer : kOffers)
        if (offer.price == price) return offer.lives;
    return 0;
}

ShopLayer::ShopLayer() {
    // The stage select shows a banner when it is built, and the shop can be entered from there.
    AdController::stopAds();
    const moth::Size win = moth::engine().director().winSize();
    // Turns a handler into a button callback. It holds a bare this, which works because the menus
    // keeping the callbacks are descendants of this layer.
    auto tap = [this](void (ShopLayer::*handler)(moth::MenuItem*)) {
        return [this, handler](moth::MenuItem* sender) { (this->*handler)(sender); };
    };

    // The shop's board keeps its size on a taller screen, centred on the ground behind it.
    if (win.height > ScreenFit::kBaseHeight) {
        auto ground = moth::Sprite::createWithFrame("menu_back");
        ScreenFit::fill(*ground);
        addChild(std::move(ground), -1);
    }
    auto shop = moth::Sprite::createWithFrame("shop");
    shop->setPosition(win.width / 2, win.height / 2);
    // Its buttons and counts are placed on the picture itself.
    const moth::Size art = shop->contentSize();
    // The layer takes ownership here and shop_ only points at the picture, so its size had to be
    // read before the move.
    shop_ = addChild(std::move(shop), 0);

    // The buttons follow the order of kOffers, and each handler picks its pack by a fixed index.
    // Reordering the table means reordering the handlers too.
    auto offers =
        moth::Menu::create(menuButton("btnBuy", tap(&ShopLayer::buyFiveTapped), 0.65f),
                           menuButton("btnBuy", tap(&ShopLayer::buyTenTapped), 0.65f),
                           menuButton("btnBuy", tap(&ShopLayer::buyFiftyTapped), 0.65f),
                           menuButton("btnBuy", tap(&ShopLayer::buyHundredTapped), 0.65f));
    offers->alignItemsVerticallyWithPadding(20);
    offers->setPosition(art.width * 0.8f, art.height * 0.47f);
    shop_->addChild(std::move(offers));

    auto back = moth::Menu::create(menuButton("btnBack", tap(&ShopLayer::shopBackTapped), 0.5f));
    back->setPosition(art.width * 0.5f, art.height * 0.1f);
    shop_->addChild(std::move(back));

    // The counts start a little right of the icons drawn on the shop's picture and grow to
    // the right, so a third digit never runs into the coin.
    auto lives = moth::BitmapLabel::create("", kFont);
    lives->setScale(0.4f);
    lives->setAnchorPoint({0.f, 0.5f});
    lives->setPosition(art.width * 0.32f - 15, art.height * 0.84f);
    lifeLabel_ = shop_->addChild(std::move(lives));
    auto coins = moth::BitmapLabel::create("", kFont);
    coins->setScale(0.4f);
    coins->setAnchorPoint({0.f, 0.5f});
    coins->setPosition(art.width * 0.7f - 25, art.height * 0.84f);
    coinLabel_ = shop_->addChild(std::move(coins));
    // Both labels were created empty; this gives them their first text.
    updateLabels();

    auto confirm = moth::Sprite::createWithFrame("shop_dialog");
    confirm->setPosition(win.width / 2, win.height / 2);
    const moth::Size confirmSize = confirm->contentSize();
    auto confirmMenu = moth::Menu::create(menuButton("btnYes", tap(&ShopLayer::yesTapped)),
                                          menuButton("btnNo", tap(&ShopLayer::noTapped)));
    confirmMenu->alignItemsHorizontallyWithPadding(20);
    confirmMenu->setPosition(confirmSize.width * 0.5f, confirmSize.height * 0.45f);
    confirm->addChild(std::move(confirmMenu));
    confirmDialog_ = addChild(std::move(confirm), 1);

    auto notice = moth::Sprite::createWithFrame("shop_lackofcoins");
    notice->setPosition(win.width / 2, win.height / 2);
    const moth::Size noticeSize = notice->contentSize();
    // OK shares the handler of No, because both only close what is open.
    auto noticeMenu = moth::Menu::create(menuButton("btnOK", tap(&ShopLayer::noTapped)));
    noticeMenu->setPosition(noticeSize.width * 0.5f, noticeSize.height * 0.45f);
    notice->addChild(std::move(noticeMenu), 2);
    lackOfCoinsDialog_ = addChild(std::move(notice));

    auto afterBuy = moth::Sprite::createWithFrame("shop_afterbuy");
    afterBuy->setPosition(win.width / 2, win.height / 2);
    // This dialog has no button; the timed action in yesTapped closes it.
    afterBuyDialog_ = addChild(std::move(afterBuy));

    // While one shows, nothing behind or beside it can be pressed.
    for (moth::Node* dialog : {confirmDialog_, lackOfCoinsDialog_, afterBuyDialog_})
        dialog->setModal(true);

    setAllDialogsVisible(false);
}

void ShopLayer::setAllDialogsVisible(bool visible) {
    confirmDialog_->setVisible(visible);
    lackOfCoinsDialog_->setVisible(visible);
    afterBuyDialog_->setVisible(visible);
}

bool ShopLayer::anyDialogVisible() const {
    return confirmDialog_->isVisible() || lackOfCoinsDialog_->isVisible() ||
           afterBuyDialog_->isVisible();
}

void ShopLayer::updateLabels() {
    GameSettings* settings = GameSettings::sharedSettings();
    char buf[48];
    // The lives are an int, but the coins are a double, printed below without decimals.
    std::snprintf(buf, sizeof buf, "%d", settings->getLife());
    lifeLabel_->setString(buf);
    std::snprintf(buf, sizeof buf, "%.0lf", settings->getTotalCoin());
    coinLabel_->setString(buf);
}

// Having exactly the price is enough: with 50 coins the 50 pack opens the confirm dialog, with 49
// the notice.
void ShopLayer::chooseOffer(double price) {
    // Checked before the sound, so a refused tap is silent and price_ keeps the offer being
    // confirmed.
    if (anyDialogVisible()) return;
    SoundController::selectTapped();
    const double coins = GameSettings::sharedSettings()->getTotalCoin();
    price_ = price;
    if (coins < price_)
        lackOfCoinsDialog_->setVisible(true);
    else
        confirmDialog_->setVisible(true);
}

void ShopLayer::buyFiveTapped(moth::MenuItem*) {
    chooseOffer(kOffers[0].price);
}
void ShopLayer::buyTenTapped(moth::MenuItem*) {
    chooseOffer(kOffers[1].price);
}
void ShopLayer::buyFiftyTapped(moth::MenuItem*) {
    chooseOffer(kOffers[2].price);
}
void ShopLayer::buyHundredTapped(moth::MenuItem*) {
    chooseOffer(kOffers[3].price);
}

void ShopLayer::yesTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    // Hides the confirm dialog before the after-purchase one appears, so the two never overlap.
    setAllDialogsVisible(false);
    GameSettings* settings = GameSettings::sharedSettings();
    const double coins = settings->getTotalCoin();
    const int lives = settings->getLife();
    // With 120 coins and the 90 pack, 30 coins remain and 10 lives are added.
    settings->setTotalCoin(coins - price_);
    // There is no upper limit on lives, but a count from a damaged store must not wrap.
    const int bought = livesForPrice(price_);
    // The test subtracts, because lives + bought could itself overflow. With 100 bought,
    // 2147483547 lives still add up to exactly the int maximum; one more is clamped to it.
    settings->setLife(lives > std::numeric_limits<int>::max() - bought
                          ? std::numeric_limits<int>::max()
                          : lives + bought);
    updateLabels();

    afterBuyDialog_->setVisible(true);
    // Until this fires, chooseOffer and shopBackTapped refuse taps, so no later dialog can be open
    // for it to hide by mistake.
    runAction(
        moth::Sequence::create(moth::DelayTime::create(kAfterBuySeconds),
                               moth::CallFunc::create([this] { setAllDialogsVisible(false); })));
}

// price_ stays as it was; the next chooseOffer overwrites it before a confirm dialog can show.
void ShopLayer::noTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    setAllDialogsVisible(false);
}

void ShopLayer::shopBackTapped(moth::MenuItem*) {
    if (anyDialogVisible()) return;
    SoundController::selectTapped();
    moth::engine().director().replaceScene(StageLayer::createScene());
}
