// The shared rows of the arcade and story result screens.
#include "hud/ResultSheet.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/Menu.h"

using namespace moth;

// Creates the labels, icon and button rows of a result and hands each to the parent node, which
// owns them; callers get plain pointers back. Horizontal places come from the style, while the
// caller passes y for each row, since the sheet remembers none of the rows it has placed.
ResultSheet::ResultSheet(Node* parent, float width, const Style& style)
    : parent_(parent), width_(width), style_(style) {}

BitmapLabel* ResultSheet::caption(const std::string& text, float y) {
    auto label = BitmapLabel::create(text, "score.fnt");
    label->setScale(style_.captionScale);
    // Positions are centres, so half the scaled width is added: 100 wide at scale 0.5 with inset
    // 10 gives x = 35 and a left edge at 10.
    label->setPosition(0.5f * style_.captionScale * label->contentSize().width + style_.inset, y);
    return parent_->addChild(std::move(label), 0);
}

BitmapLabel* ResultSheet::unit(const std::string& text, float y) {
    auto label = BitmapLabel::create(text, "score.fnt");
    label->setScale(style_.captionScale);
    label->setPosition(
        width_ - 0.5f * style_.captionScale * label->contentSize().width - style_.inset, y);
    return parent_->addChild(std::move(label), 0);
}

BitmapLabel* ResultSheet::value(const std::string& text, float y, float maxWidth) {
    auto label = BitmapLabel::create(text, "score.fnt");
    label->setScale(style_.valueFrom);
    label->setPosition(style_.valueX, y);
    label->setColor(kInk);
    BitmapLabel* shown = parent_->addChild(std::move(label), 0);
    float to = style_.valueTo;
    const float w = shown->contentSize().width;
    float widest = style_.valueWidth;
    // The smaller of the two limits wins, and 0 counts as no limit on either side.
    if (maxWidth > 0 && (widest <= 0 || maxWidth < widest)) widest = maxWidth;
    // The width is unscaled: 400 wide with valueTo 0.5 would reach 200, so a limit of 150 lowers
    // the final scale to 0.375.
    if (widest > 0 && w * to > widest) to = widest / w;
    shown->runAction(ScaleTo::create(0.7f, to));
    return shown;
}

Sprite* ResultSheet::coinIcon(float scale, float y) {
    auto icon = Sprite::createWithFrame("coin");
    icon->setScale(scale);
    icon->setPosition(0.5f * style_.captionScale * icon->contentSize().width + style_.inset, y);
    return parent_->addChild(std::move(icon), 0);
}

BitmapLabel* ResultSheet::coins(double coins, float y) {
    return value(coinText(coins), y);
}

Menu* ResultSheet::buttons(std::vector<std::unique_ptr<MenuItem>> items, float x, float y,
                           int tag) {
    auto menu = std::make_unique<Menu>(std::move(items));
    menu->alignItemsHorizontallyWithPadding(30);
    menu->setPosition(x, y);
    return parent_->addChild(std::move(menu), 0, tag);
}

std::string ResultSheet::coinText(double coins) {
    // Rounds to the nearest whole coin instead of cutting off: 12.7 shows as 13.
    char text[64];
    std::snprintf(text, sizeof text, "%.0lf", coins);
    return text;
}
