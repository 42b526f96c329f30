// The mode select layer covers the title picture completely when shown; it starts hidden.
#include "menus/TitleHUD.h"

#include "engine/scene/Sprite.h"

namespace {
TitleHUD* g_titleHUD = nullptr;
} // namespace

TitleHUD* TitleHUD::registered() {
    return g_titleHUD;
}

TitleHUD::TitleHUD() {
    g_titleHUD = this;
    if (auto title = moth::Sprite::createWithFrame("title")) {
        title->setPosition(160, 240);
        addChild(std::move(title), -2);
    }
    setVisible(false);
}

TitleHUD::~TitleHUD() {
    if (g_titleHUD == this) g_titleHUD = nullptr;
}
