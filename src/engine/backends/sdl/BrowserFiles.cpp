// The page keeps the names of the assets it is still fetching in Module.velmothArriving (a
// Set of file names); a name leaves the set once its file is written (and, for a picture,
// decoded).
#include "engine/backends/sdl/BrowserFiles.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace moth {

#ifdef __EMSCRIPTEN__

bool BrowserFiles::arriving(const std::string& nameOrPath) {
    const std::size_t slash = nameOrPath.rfind('/');
    const std::string name = slash == std::string::npos ? nameOrPath : nameOrPath.substr(slash + 1);
    return EM_ASM_INT(
               {
                   const arriving = Module["velmothArriving"];
                   return arriving && arriving.has(UTF8ToString($0)) ? 1 : 0;
               },
               name.c_str()) != 0;
}

std::size_t BrowserFiles::arrivingCount() {
    // The page names apart what the first screens need; the rest may come while they show.
    return std::size_t(EM_ASM_INT({
        const arriving = Module["velmothTitleArriving"] || Module["velmothArriving"];
        return arriving ? arriving.size : 0;
    }));
}

#else

bool BrowserFiles::arriving(const std::string&) {
    return false;
}

std::size_t BrowserFiles::arrivingCount() {
    return 0;
}

#endif

} // namespace moth
