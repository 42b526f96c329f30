// The game's icon for a home screen (the browser build's web app manifest): square PNGs drawn
// at any size from the same pictures the game uses.
#pragma once

#include <string>

namespace bake {

class AppIcon {
public:
    // Writes a size x size PNG; false when it cannot be written.
    static bool write(const std::string& path, int size);
};

} // namespace bake
