// The arcade mode select over the title menu.
#include "menus/TitleHUD.h"

#include "engine/core/Engine.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "menus/MenuButton.h"
#include "menus/TitleLayer.h"
#include "play/GameLayer.h"
#include "shell/AdController.h"
#include "shell/SocialController.h"
#include "shell/SoundController.h"

TitleHUD::TitleHUD() {
    shared_ = this;
    const moth::Size win = moth::engine().director().winSize();
    auto back = moth::Sprite::createWithFrame("title");
    back->setPosition(win.width / 2, win.height / 2);
    addChild(std::move(back), -2); // covers the title menu while shown

    auto tap = [this](void (TitleHUD::*handler)(moth::MenuItem*)) {
        return [this, handler](moth::MenuItem* sender) { (this->*handler)(sender); };
    };

    auto left =
        moth::Menu::create(menuButton("btnTimeAttack", tap(&TitleHUD::timeAttackTapped), 0.9f),
                           menuButton("btnInfinite", tap(&TitleHUD::infiniteTapped), 0.9f));
    left->alignItemsVerticallyWithPadding(10);
    left->setPosition(win.width * 0.25f, win.height * 0.5f);
    addChild(std::move(left), 0, kLeftModesTag);

    auto right =
        moth::Menu::create(menuButton("btnFiveHundred", tap(&TitleHUD::fiveHundredTapped), 0.9f),
                           menuButton("btnOneThousand", tap(&TitleHUD::oneThousandTapped), 0.9f));
    right->alignItemsVerticallyWithPadding(10);
    right->setPosition(win.width * 0.75f, win.height * 0.5f);
    addChild(std::move(right), 0, kRightModesTag);

    addChild(returnAndReviewMenu(tap(&TitleHUD::returnTapped), tap(&TitleHUD::reviewTapped)));

    setVisible(false);
}

TitleHUD::~TitleHUD() {
    if (shared_ == this) shared_ = nullptr;
}

void TitleHUD::timeAttackTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    openArcadeGame(0);
}

void TitleHUD::fiveHundredTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    openArcadeGame(1);
}

void TitleHUD::oneThousandTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    openArcadeGame(2);
}

void TitleHUD::infiniteTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    openArcadeGame(3);
}

void TitleHUD::openArcadeGame(int mode) {
    moth::engine().director().replaceSceneWithFade(GameLayer::scene(mode), 1.0f);
}

void TitleHUD::returnTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    setVisible(false);
    if (TitleLayer* title = TitleLayer::sharedScene()) title->setVisible(true);
    AdController::showInter();
}

void TitleHUD::reviewTapped(moth::MenuItem*) {
    SoundController::selectTapped();
    SocialController::showReview();
}
