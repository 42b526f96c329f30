// velmoth in a browser: the page passes its settings as the command line (the same flags as
// the desktop's), the run then lives on the browser's animation frames, and the page reaches
// it through the functions exported below.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DesktopApp.h"
#include "Options.h"
#include "WebHost.h"
#include "engine/core/Engine.h"
#include "engine/resources/AtomicFile.h"
#include "shell/SocialController.h"

namespace {

DesktopApp* g_app = nullptr;
// How long each frame's work took, for the page's measurements (an hour at 60 fps at most).
std::vector<float> g_frameMs;
constexpr std::size_t kMostFrames = 60 * 60 * 60;

// Whether the page was last told that a screen waits for its pictures.
bool g_toldWaiting = false;

void onAnimationFrame() {
    const double start = emscripten_get_now();
    const std::uint64_t drawn = g_app->framesDrawn();
    const bool going = g_app->liveFrame(start / 1000.0);
    if (g_frameMs.size() < kMostFrames) g_frameMs.push_back(float(emscripten_get_now() - start));
    if (drawn == 0 && g_app->framesDrawn() > 0)
        EM_ASM({
            Module["velmothFirstFrameAt"] = performance.now();
            if (Module["velmothFirstFrame"]) Module["velmothFirstFrame"]();
        });
    if (going) {
        // The page shows its bar while a scene change waits for pictures still arriving.
        const bool waiting = moth::engine().director().isWaitingForArrivals();
        if (waiting != g_toldWaiting) {
            g_toldWaiting = waiting;
            EM_ASM(
                {
                    if (Module["velmothWaiting"]) Module["velmothWaiting"]($0);
                },
                waiting ? 1 : 0);
        }
        return;
    }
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

// The page laid the canvas out anew (the pixels to draw).
EMSCRIPTEN_KEEPALIVE void velmoth_resize(int width, int height) {
    if (g_app) g_app->resizeView(width, height);
}

// Frame work times in milliseconds, from frame `from` on, into `out` (at most `most`);
// returns how many were written.
EMSCRIPTEN_KEEPALIVE int velmoth_frame_times(int from, float* out, int most) {
    int n = 0;
    for (std::size_t i = std::size_t(std::max(from, 0)); i < g_frameMs.size() && n < most; ++i)
        out[n++] = g_frameMs[i];
    return n;
}

EMSCRIPTEN_KEEPALIVE int velmoth_frame_count() {
    return int(g_frameMs.size());
}

// The last frame's renderer calls (runs of quads with one picture and blend) and quads.
EMSCRIPTEN_KEEPALIVE int velmoth_frame_batches() {
    return g_app ? int(moth::engine().director().renderQueue().batchCount()) : 0;
}
EMSCRIPTEN_KEEPALIVE int velmoth_frame_quads() {
    return g_app ? int(moth::engine().director().renderQueue().quadCount()) : 0;
}

EMSCRIPTEN_KEEPALIVE int velmoth_textures_pending() {
    return g_app ? int(g_app->texturesPending()) : 0;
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
    // The page's own address (or links.json's "share"), for the share message.
    char* site = reinterpret_cast<char*>(static_cast<std::uintptr_t>(EM_ASM_INT({
        const s = Module["velmothShareLink"] || "";
        const n = lengthBytesUTF8(s) + 1;
        const p = _malloc(n);
        stringToUTF8(s, p, n);
        return p;
    })));
    if (site) {
        SocialController::shareSite(site);
        std::free(site);
    }
    // Lives as long as the page: the loop below calls it after main() has returned.
    HostHooks page;
    page.canvasSize = web::canvasSize;
    page.linksDirectory = web::linksDirectory; // the site's links.json, as the page read it
    page.openUrl = web::openInNewTab;
    page.showStartFailure = web::showStartFailure;
    page.decodeSplashAhead = false; // no second thread on the page
    page.controllersAtStart = true;
    page.keepFrame = false;
    page.epochMeansVirtualTime = true;
    page.streamsAssets = true;
    page.splashShownSeconds = web::splashShownSeconds;
    page.endsWithScript = false;
    page.windowForGame = false; // the tab is the browser's
    g_app = new DesktopApp(std::move(parsed.options), std::move(page));
    if (!g_app->start()) {
        EM_ASM({ Module["velmothEnded"]($0); }, g_app->exitCode());
        return g_app->exitCode();
    }
    emscripten_set_main_loop(onAnimationFrame, 0, 0);
    EM_ASM({ Module["velmothStarted"](); });
    return 0;
}
