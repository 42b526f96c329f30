// A save-heavy headless process for the kill and disk-failure tests: writes the store and the
// stage-record file in a tight loop through the game's own settings code.
//
//   save_churn DATA_DIR ASSET_DIR [--iterations N] [--fsize-limit BYTES]
//              [--refuse-temporary-files yes]
//
// Iteration i (counting on from the store's "BestScore") sets "BestScore", "BestDistance" and
// "TotalCoinKey" to i and saves them with setLife(i) in one flush, then writes the stage
// entry (i % 98) + 1 as "i". Prints "ready" once the settings exist, "saved i" after each
// iteration and "done" after N of them.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/resources/AtomicFile.h"
#include "state/GameSettings.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: save_churn DATA_DIR ASSET_DIR [--iterations N] "
                             "[--fsize-limit BYTES] [--refuse-temporary-files yes]\n");
        return 2;
    }
    long iterations = -1;
    for (int i = 3; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--iterations") == 0) iterations = std::atol(argv[i + 1]);
        // A disk that takes no new files (root writes through permissions, so it is simulated).
        if (std::strcmp(argv[i], "--refuse-temporary-files") == 0)
            moth::setAtomicWriteFault(moth::AtomicWriteFault::CannotCreate);
        if (std::strcmp(argv[i], "--fsize-limit") == 0) {
            // A full disk: writes past the limit fail (EFBIG) instead of killing the process.
            std::signal(SIGXFSZ, SIG_IGN);
            rlim_t limit = static_cast<rlim_t>(std::atol(argv[i + 1]));
            rlimit r{limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &r) != 0) std::perror("setrlimit");
        }
    }

    moth::HeadlessApp app(argv[2], argv[1]);
    GameSettings* gs = GameSettings::sharedSettings();
    moth::Store& store = app.engine().store();
    std::printf("ready\n");
    std::fflush(stdout);

    const int start = store.getInt("BestScore");
    for (long n = 0; iterations < 0 || n < iterations; ++n) {
        const int i = start + 1 + static_cast<int>(n);
        store.setInt("BestScore", i);
        store.setInt("BestDistance", i);
        store.setDouble("TotalCoinKey", i);
        gs->setLife(i);
        gs->writeStagePlist(i % 98 + 1, std::to_string(i));
        std::printf("saved %d\n", i);
        std::fflush(stdout);
    }
    GameSettings::end();
    std::printf("done\n");
    return 0;
}
