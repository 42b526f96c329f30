// Places on a screen of any visible height (320 points wide, 480 to 720 high). The screens are
// drawn for 480 points; a place given for that height keeps its distance from the edge it
// belongs to on a taller screen, and window-sized pictures stretch to cover it.
#pragma once

namespace moth {
class Node;
}

class ScreenFit {
public:
    static constexpr float kBaseHeight = 480.f;

    // The visible design height now.
    static float height();
    // How much taller than 480 points the screen is.
    static float extra();
    // A height given for 480 points: kept from the top, from the middle, or scaled with the
    // screen (a place on a picture that stretches).
    static float top(float y480) { return y480 + extra(); }
    static float middle(float y480) { return y480 + extra() / 2; }
    static float stretched(float y480) { return y480 * height() / kBaseHeight; }
    // A picture drawn for the whole 480-point window, centred and stretched upright to cover
    // the window (unchanged at 480).
    static void fill(moth::Node& picture);
};
