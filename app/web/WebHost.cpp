// The calls into the page (app/web/site/velmoth-page.js defines what Module holds).
#include "WebHost.h"

#include <emscripten.h>

namespace web {

void canvasSize(int& width, int& height) {
    width = EM_ASM_INT({ return Module["velmothCanvasSize"]()[0]; });
    height = EM_ASM_INT({ return Module["velmothCanvasSize"]()[1]; });
}

std::string linksDirectory() {
    return "/links";
}

void openInNewTab(const std::string& url) {
    // The address goes over as data, never as code; noopener keeps the new page from
    // reaching back into the game.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, url.c_str());
}

void saveWritten(const std::string& path) {
    EM_ASM({ Module["velmothPersist"](UTF8ToString($0)); }, path.c_str());
}

void showStartFailure(const std::string& message) {
    EM_ASM({ Module["velmothFailed"](UTF8ToString($0)); }, message.c_str());
}

double splashShownSeconds() {
    return EM_ASM_DOUBLE(
        { return Module["velmothSplashShown"] ? Module["velmothSplashShown"]() : 0; });
}

double nowSeconds() {
    return emscripten_get_now() / 1000.0;
}

} // namespace web
