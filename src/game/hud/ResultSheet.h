// The rows of a result screen, laid out alike by the arcade and the story: captions from the
// left edge, values growing in at one column, a unit at the right edge, the coin row and the
// rows of buttons. Each screen chooses the sizes and the order; the sheet places the rows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace moth {
class BitmapLabel;
class Menu;
class MenuItem;
class Sprite;
} // namespace moth

class ResultSheet {
public:
    // Text on the light paper of the result boards: dark ink reads there, white does not.
    static constexpr moth::Color3B kInk{59, 36, 22};

    struct Style {
        float captionScale;   // captions, units and the coin icon's place
        float inset;          // left edge of captions and the coin icon, right edge of units
        float valueX;         // centre of the value column
        float valueFrom;      // a value's scale as it appears ...
        float valueTo;        // ... and once it has grown in
        float valueWidth = 0; // widest a value may grow, clear of the captions (0: any)
    };

    // Rows go onto `parent`, whose width is `width`.
    ResultSheet(moth::Node* parent, float width, const Style& style);

    moth::BitmapLabel* caption(const std::string& text, float y);
    moth::BitmapLabel* unit(const std::string& text, float y);
    // A value grows no wider than the style's width nor `maxWidth` (0: no further limit).
    moth::BitmapLabel* value(const std::string& text, float y, float maxWidth = 0);
    // The coin icon of the coin row, its left edge where the captions' is.
    moth::Sprite* coinIcon(float scale, float y);
    // The coins of the run, in whole coins.
    moth::BitmapLabel* coins(double coins, float y);
    // A row of buttons centred on (x, y), 30 points apart.
    moth::Menu* buttons(std::vector<std::unique_ptr<moth::MenuItem>> items, float x, float y,
                        int tag = moth::Node::kNoTag);

    // Whole coins as the counters show them.
    static std::string coinText(double coins);

private:
    moth::Node* parent_;
    float width_;
    Style style_;
};
