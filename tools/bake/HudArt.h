// Play HUD pictures: the life and attack gauges, coin, item pop-ups, stars and the lives icon.
#pragma once

#include "Sheet.h"

namespace bake {

class HudArt {
public:
    static void addTo(Sheet& sheet);
    // A pop-up plaque: an icon on the left, a short text on the right.
    static void popup(Canvas& c, int w, int h, const std::string& text, const Rgb& col, int item);
};

} // namespace bake
