// Coin shop: affordability, the purchase and its labels, and taps refused while a dialog is up.
#include "MenusTestSupport.h"
#include "engine/scene/Sprite.h"
#include "menus/ShopLayer.h"
#include "menus/StageLayer.h"

// Opens the shop with chosen coins and lives, taps an offer and answers the dialog that comes up.
// The result is checked in three places that must agree: the dialogs, the stored values and the
// labels. Coins and lives have to be set before the scene starts, which open() takes care of.
class ShopTest : public MenusTest {
protected:
    ShopLayer* shop() { return find<ShopLayer>(); }
    // The offers top to bottom: 50, 90, 400 and 700 coins.
    void tapOffer(int index) {
        // All four buy buttons share one frame name, so they are told apart by height: y grows
        // upwards, and sorting it downwards makes index 0 the top offer.
        std::vector<moth::MenuItem*> offers = app->findMenuItems("btnBuy_OFF");
        ASSERT_EQ(offers.size(), 4u);
        std::sort(offers.begin(), offers.end(), [](moth::MenuItem* a, moth::MenuItem* b) {
            return a->positionY() > b->positionY();
        });
        tapItem(offers[index]);
    }
    void open(double coins, int lives) {
        settings()->setTotalCoin(coins);
        settings()->setLife(lives);
        start(ShopLayer::scene());
    }
};

TEST_F(ShopTest, BuildShowsLivesAndCoins) {
    // Runs the scene directly, as the command sent while it is built is itself checked here.
    director().runWithScene(ShopLayer::scene());
    app->advance(kFrame);
    EXPECT_EQ(commands(), std::vector<std::string>{"stopAds"});
    EXPECT_EQ(shop()->lifeLabel()->getString(), "5"); // first-start lives
    EXPECT_EQ(shop()->coinLabel()->getString(), "0");
}

TEST_F(ShopTest, OffersAreBoughtWhenAffordable) {
    struct Case {
        double coins;
        int offer;
        bool affordable;
        double coinsAfter;
        int livesAfter;
    };
    // Having exactly the price is enough: 50 coins buy the first offer, 49 don't. In the last row
    // 1000 - 700 leaves 300 coins, and 5 + 100 gives 105 lives. A refused purchase leaves both
    // values as they were.
    const Case cases[] = {
        {50, 0, true, 0, 10},    {49, 0, false, 49, 5},     {90, 1, true, 0, 15},
        {399, 2, false, 399, 5}, {1000, 3, true, 300, 105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coins << " coins, offer " << c.offer);
        TearDown();
        SetUp();
        open(c.coins, 5);
        tapOffer(c.offer);
        EXPECT_EQ(effects(), std::vector<std::string>{"se_select.mp3"});
        EXPECT_EQ(shop()->confirmDialog()->isVisible(), c.affordable);
        EXPECT_EQ(shop()->lackOfCoinsDialog()->isVisible(), !c.affordable);
        tap(c.affordable ? "btnYes_OFF" : "btnOK_OFF");
        EXPECT_EQ(shop()->afterBuyDialog()->isVisible(), c.affordable);
        EXPECT_EQ(store().getDouble("TotalCoinKey"), c.coinsAfter);
        EXPECT_EQ(store().getInt("LifeKey"), c.livesAfter);
        char coins[32];
        // Coins are a double, and std::to_string would add six decimals that the label doesn't
        // show.
        std::snprintf(coins, sizeof coins, "%.0f", c.coinsAfter);
        EXPECT_EQ(shop()->coinLabel()->getString(), coins);
        EXPECT_EQ(shop()->lifeLabel()->getString(), std::to_string(c.livesAfter));
    }
}

TEST_F(ShopTest, AfterPurchaseDialogRefusesTapsForTwoSeconds) {
    open(1000, 0);
    tapOffer(0);
    tap("btnYes_OFF");
    app->audio.clear();
    // Halfway through the two seconds, both an offer and the back button must be refused, and
    // without a cue.
    app->advance(1.0);
    tapOffer(1);
    tap("btnBack_OFF");
    EXPECT_TRUE(effects().empty());
    EXPECT_TRUE(shop()->afterBuyDialog()->isVisible());
    EXPECT_FALSE(shop()->confirmDialog()->isVisible());
    app->advance(1.0);
    EXPECT_FALSE(shop()->afterBuyDialog()->isVisible());
    tapOffer(1); // taps count again
    EXPECT_TRUE(shop()->confirmDialog()->isVisible());
}

TEST_F(ShopTest, BackIsRefusedUnderTheConfirmationThenLeavesForTheStageSelect) {
    open(100, 1);
    tapOffer(0);
    tap("btnBack_OFF");
    EXPECT_NE(shop(), nullptr);
    tap("btnNo_OFF");
    EXPECT_FALSE(shop()->confirmDialog()->isVisible());
    // Answering No costs nothing: the price is taken on Yes, not when the offer is tapped.
    EXPECT_EQ(store().getDouble("TotalCoinKey"), 100);
    tap("btnBack_OFF");
    // The shop is replaced at once, without a transition, so the stage select is there right after
    // the tap.
    EXPECT_FALSE(director().isInTransition());
    EXPECT_NE(StageLayer::sharedScene(), nullptr);
    EXPECT_EQ(find<ShopLayer>(), nullptr);
}

TEST(ShopPrices, LivesOfEachPack) {
    EXPECT_EQ(ShopLayer::livesForPrice(50), 5);
    EXPECT_EQ(ShopLayer::livesForPrice(90), 10);
    EXPECT_EQ(ShopLayer::livesForPrice(400), 50);
    EXPECT_EQ(ShopLayer::livesForPrice(700), 100);
    // A price that belongs to no pack gives 0 lives.
    EXPECT_EQ(ShopLayer::livesForPrice(0), 0);
}
