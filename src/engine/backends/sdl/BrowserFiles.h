// Assets still on their way in the browser build: the page starts the game once the first
// frame's files are there and streams the rest (sheet pictures, sounds) in while the splash
// shows. Whoever reads such a file asks here first and tries again on a later frame.
#pragma once

#include <cstddef>
#include <string>

namespace moth {

class BrowserFiles {
public:
    // Whether the page is still fetching (or decoding) this asset, named by its file name or
    // any path ending in it; always false off the browser. A file the page fetches only when
    // asked for is asked for by this, and counts as arriving.
    static bool arriving(const std::string& nameOrPath);
    // The same without asking: whether the file is on its way or would be fetched if asked.
    static bool expected(const std::string& nameOrPath);
    // How many assets are still on their way (0 off the browser).
    static std::size_t arrivingCount();
};

} // namespace moth
