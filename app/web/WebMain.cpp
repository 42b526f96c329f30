// velmoth in a browser: the page passes its settings as the command line (the same flags as
// the desktop's), the run then lives on the browser's animation frames, and the page reaches
// it through the functions exported below.
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DesktopApp.h"
#include "Options.h"
#include "WebHost.h"
#include "engine/resources/AtomicFile.h"

namespace {

DesktopApp* g_app = nullptr;

void onAnimationFrame() {
    if (g_app->liveFrame(web::nowSeconds())) return;
    emscripten_cancel_main_loop();
    g_app->finish();
    EM_ASM(
        {
            if (Module["velmothEnded"]) Module["velmothEnded"]($0);
        },
        g_app->exitCode());
}

} // namespace

extern "C" {

// The running scene as JSON, as the script's dump writes it. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* velmoth_dump() {
    static std::string json;
    json = g_app ? g_app->dumpJson() : std::string("{}");
    return json.c_str();
}

// The page went out of sight (1) or came back (0).
EMSCRIPTEN_KEEPALIVE void velmoth_set_background(int background) {
    if (g_app) g_app->setBackground(background != 0);
}

// The page laid the canvas out anew (CSS pixels).
EMSCRIPTEN_KEEPALIVE void velmoth_resize(int width, int height) {
    if (g_app) g_app->resizeView(width, height);
}

} // extern "C"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParsedOptions parsed = parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "velmoth: %s\n", parsed.error.c_str());
        EM_ASM({ Module["velmothEnded"](2); });
        return 2;
    }
    moth::setAtomicWriteObserver(web::saveWritten);
    // Lives as long as the page: the loop below calls it after main() has returned.
    g_app = new DesktopApp(std::move(parsed.options));
    if (!g_app->start()) {
        EM_ASM({ Module["velmothEnded"]($0); }, g_app->exitCode());
        return g_app->exitCode();
    }
    emscripten_set_main_loop(onAnimationFrame, 0, 0);
    EM_ASM({ Module["velmothStarted"](); });
    return 0;
}
