// Buttons: every "_OFF" (normal) and "_ON" (pressed: darker, pushed down) frame, captions drawn
// into the frame, and the stage-select buttons with their stars.
#pragma once

#include "Sheet.h"

namespace bake {

class ButtonArt {
public:
    static void addButtons(Sheet& sheet);
    static void addStageButtons(Sheet& sheet);
    // A caption button body of w x h, pressed or not, with its text.
    static void captionButton(Canvas& c, int w, int h, const std::string& text, const Rgb& base,
                              bool pressed);
};

} // namespace bake
