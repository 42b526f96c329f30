// The screens' two-frame buttons: "<name>_OFF" when up, "<name>_ON" while pressed; and the
// row the title's mode selects share at their foot.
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

// The way back with the review button (scale 0.4) beside it, 20 points apart, its centre at
// (140, height of the return button + 43).
inline std::unique_ptr<moth::Menu> returnAndReviewMenu(moth::MenuItem::Callback back,
                                                       moth::MenuItem::Callback review) {
    auto returnButton = menuButton("btnReturn", std::move(back));
    const float returnHeight = returnButton->contentSize().height;
    auto reviewButton =
        moth::MenuItemImage::create("btnReview_OFF.png", "btnReview_ON.png", std::move(review));
    reviewButton->setScale(0.4f);
    auto row = moth::Menu::create(std::move(returnButton), std::move(reviewButton));
    row->alignItemsHorizontallyWithPadding(20);
    row->setPosition(140, returnHeight + 43);
    return row;
}
