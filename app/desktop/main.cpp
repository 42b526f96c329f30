// velmoth: the game on the desktop. Parses the command line and runs one session.
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <string>
#include <vector>

#include "DesktopApp.h"
#include "Options.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Sheets are let go and decoded again as screens change: every block that large gets
    // its own mapping, returned to the system when freed. glibc's moving threshold would
    // otherwise keep the second one of a size on the heap, held after it is freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    ParsedOptions parsed = parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "velmoth: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::printf("velmoth %s\n", VELMOTH_VERSION);
        return 0;
    }
    DesktopApp app(std::move(parsed.options));
    return app.run();
}
