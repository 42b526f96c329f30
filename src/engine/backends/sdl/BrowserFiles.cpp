// The page keeps the names of the assets it is still fetching in Module.<product>Arriving
// (Module.velmothArriving for the game: a Set of file names); a name leaves the set once its
// file is written (and, for a picture, decoded).
#include "engine/backends/sdl/BrowserFiles.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/base/ProductName.h"
#endif

namespace moth {

#ifdef __EMSCRIPTEN__

namespace {
// The page's set of the files still on their way, under this product's name.
std::string arrivingHook() {
    return productName() + "Arriving";
}

std::string fileName(const std::string& nameOrPath) {
    const std::size_t slash = nameOrPath.rfind('/');
    return slash == std::string::npos ? nameOrPath : nameOrPath.substr(slash + 1);
}
} // namespace

bool BrowserFiles::arriving(const std::string& nameOrPath) {
    return EM_ASM_INT(
               {
                   const arriving = Module[UTF8ToString($1)];
                   return arriving && arriving.has(UTF8ToString($0)) ? 1 : 0;
               },
               fileName(nameOrPath).c_str(), arrivingHook().c_str()) != 0;
}

bool BrowserFiles::expected(const std::string& nameOrPath) {
    return EM_ASM_INT(
               {
                   const arriving = Module[UTF8ToString($1)];
                   const name = UTF8ToString($0);
                   return arriving &&
                                  (arriving.expects ? arriving.expects(name) : arriving.has(name))
                              ? 1
                              : 0;
               },
               fileName(nameOrPath).c_str(), arrivingHook().c_str()) != 0;
}

std::size_t BrowserFiles::arrivingCount() {
    // The page names apart what the first screens need (Module.<product>TitleArriving); the
    // rest may come while they show.
    return std::size_t(EM_ASM_INT(
        {
            const arriving = Module[UTF8ToString($0)] || Module[UTF8ToString($1)];
            return arriving ? arriving.size : 0;
        },
        (productName() + "TitleArriving").c_str(), arrivingHook().c_str()));
}

#else

bool BrowserFiles::arriving(const std::string&) {
    return false;
}

bool BrowserFiles::expected(const std::string&) {
    return false;
}

std::size_t BrowserFiles::arrivingCount() {
    return 0;
}

#endif

} // namespace moth
