// The coin shop: four packs of lives for coins, bought in two steps (choose, confirm); a
// pack the player cannot afford leads to a notice instead.
#pragma once

#include <memory>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace moth {
class BitmapLabel;
class MenuItem;
class Sprite;
} // namespace moth

class ShopLayer : public moth::Layer {
public:
    // How long the after-purchase dialog stays up, refusing taps.
    static constexpr float kAfterBuySeconds = 2.0f;

    static std::unique_ptr<moth::Scene> scene();

    ShopLayer();
    std::string className() const override { return "ShopLayer"; }

    void buyFiveTapped(moth::MenuItem* sender);
    void buyTenTapped(moth::MenuItem* sender);
    void buyFiftyTapped(moth::MenuItem* sender);
    void buyHundredTapped(moth::MenuItem* sender);
    void yesTapped(moth::MenuItem* sender);
    void noTapped(moth::MenuItem* sender);
    void shopBackTapped(moth::MenuItem* sender);
    void setAllDialogsVisible(bool visible);

    // Lives of the pack with this price; 0 for a price no pack has.
    static int livesForPrice(double price);

    moth::Sprite* confirmDialog() const { return confirmDialog_; }
    moth::Sprite* lackOfCoinsDialog() const { return lackOfCoinsDialog_; }
    moth::Sprite* afterBuyDialog() const { return afterBuyDialog_; }
    moth::BitmapLabel* lifeLabel() const { return lifeLabel_; }
    moth::BitmapLabel* coinLabel() const { return coinLabel_; }

private:
    bool anyDialogVisible() const;
    void chooseOffer(double price);
    void updateLabels();

    moth::Sprite* shop_ = nullptr;
    moth::BitmapLabel* lifeLabel_ = nullptr;
    moth::BitmapLabel* coinLabel_ = nullptr;
    moth::Sprite* confirmDialog_ = nullptr;
    moth::Sprite* lackOfCoinsDialog_ = nullptr;
    moth::Sprite* afterBuyDialog_ = nullptr;
    double price_ = 0; // of the offer being confirmed
};
