// Bitmap fonts: renders score.fnt (white captions with a dark rim) and gold.fnt (gold
// lettering for banners and badges) as text .fnt files with one PNG page each.
#pragma once

#include <string>

namespace bake {

class FontBaker {
public:
    // Writes both fonts into dir; false with a reason on failure.
    static bool write(const std::string& dir, std::string* error);
};

} // namespace bake
