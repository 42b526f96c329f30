// Colour difference as a person sees it: sRGB to CIELAB, the CIEDE2000 difference, and how a
// colour looks under the common colour-vision deficiencies and in greyscale.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace assets {

class ColourVision {
public:
    struct Lab {
        double l, a, b;
    };
    enum class View { Normal, Deuteranopia, Protanopia, Tritanopia, Greyscale };
    static const std::vector<View>& views();
    static std::string name(View v);

    // An 8-bit sRGB colour as the viewer sees it, in CIELAB (D65).
    static Lab seen(std::array<double, 3> srgb, View v);
    static Lab lab(std::array<double, 3> srgb) { return seen(srgb, View::Normal); }
    static double deltaE2000(const Lab& x, const Lab& y);
};

} // namespace assets
