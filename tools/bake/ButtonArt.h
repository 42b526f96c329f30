// Buttons: every "_OFF" (normal) and "_ON" (pressed: darker, pushed down) frame, captions drawn
// into the frame, and the stage-select buttons with their stars.
#pragma once

#include <string>
#include <vector>

#include "Sheet.h"

namespace bake {

class ButtonArt {
public:
    static void addButtons(Sheet& sheet);
    static void addStageButtons(Sheet& sheet);
    // A caption button body of w x h, pressed or not, with its text. Buttons shown together
    // pass their captions as `group`: all take the size at which the widest of them fits.
    static void captionButton(Canvas& c, int w, int h, const std::string& text, const Rgb& base,
                              bool pressed, const std::vector<std::string>& group = {});
};

} // namespace bake
