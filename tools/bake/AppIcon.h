// The game's icon for a home screen (the browser build's web app manifest): square PNGs drawn
// at any size from the same pictures the game uses.
#pragma once

#include <string>

namespace bake {

class AppIcon {
public:
    // Writes a size x size PNG; false when it cannot be written. At kSmallest pixels and
    // below the picture is drawn for its size (four whole-pixel blocks on the tile, no face):
    // the full picture scaled that far is a blur.
    static bool write(const std::string& path, int size);
    static constexpr int kSmallest = 24;
    // The sizes a desktop's icon theme takes, smallest first.
    static constexpr int kDesktopSizes[] = {16, 32, 48, 64, 128, 256, 512};
};

} // namespace bake
