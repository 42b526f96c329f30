// The screens' two-frame buttons: "<name>_OFF" when up, "<name>_ON" while pressed.
#pragma once

#include <memory>
#include <string>

#include "engine/widgets/Menu.h"

inline std::unique_ptr<moth::MenuItemSprite>
menuButton(const std::string& name, moth::MenuItem::Callback cb, float scale = 1.f) {
    auto item = moth::MenuItemSprite::create(name + "_OFF", name + "_ON", std::move(cb));
    item->setScale(scale);
    return item;
}
