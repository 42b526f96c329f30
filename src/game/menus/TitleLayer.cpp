// Building the title scene: title layer first, the mode select over it. Each layer registers
// itself while it lives.
#include "menus/TitleLayer.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "menus/TitleHUD.h"
#include "shell/AdController.h"
#include "shell/SoundController.h"

namespace {
TitleLayer* g_titleLayer = nullptr;
} // namespace

std::unique_ptr<moth::Scene> TitleLayer::scene() {
    auto scene = std::make_unique<moth::Scene>();
    scene->addChild(std::make_unique<TitleLayer>(), 0);
    scene->addChild(std::make_unique<TitleHUD>(), 0);
    return scene;
}

TitleLayer* TitleLayer::sharedScene() {
    return g_titleLayer;
}
TitleHUD* TitleLayer::sharedHUD() {
    return TitleHUD::registered();
}

TitleLayer::TitleLayer() {
    g_titleLayer = this;
    setKeypadEnabled(true);
    AdController::stopAds();
    AdController::showBannerBtm();
    AdController::showIcon();
    // The first read of the sound switch creates the settings (and the first-start records).
    SoundController::playMusic("bgm_title.mp3");

    if (auto title = moth::Sprite::createWithFrame("title")) {
        title->setPosition(160, 240);
        addChild(std::move(title), -2);
    }
}

TitleLayer::~TitleLayer() {
    if (g_titleLayer == this) g_titleLayer = nullptr;
}

void TitleLayer::onEnterTransitionDidFinish() {
    moth::Layer::onEnterTransitionDidFinish();
    if (getChildByTag(kTitleStringTag)) return;
    auto caption = moth::Sprite::createWithFrame("title_string");
    if (!caption) return;
    caption->setPosition(160, 336);
    caption->setScale(0.f);
    moth::Sprite* shown = addChild(std::move(caption), -1, kTitleStringTag);
    shown->runAction(moth::Sequence::create(
        moth::ScaleTo::create(0.5f, 1.0f), moth::CallFunc::create([](moth::Node* node) {
            // Then it breathes for ever: 0.98 and back to 1.0 (1 / 0.98), half a second each.
            node->runAction(moth::RepeatForever::create(moth::Sequence::create(
                moth::ScaleTo::create(0.5f, 0.98f), moth::ScaleTo::create(0.5f, 1.0204082f))));
        })));
}
