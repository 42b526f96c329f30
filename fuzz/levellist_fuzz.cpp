// Fuzzes board generation from a level list: any file gives a full, well-formed board.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "shell/Util.h"
#include "state/GameSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzScratch::app();
    Util::setFixedSeed(1);
    FuzzScratch::write(FuzzScratch::assets() + "/LevelList.plist", data, size);
    // One settings object for the whole run: its start-up reads the saves, which are not the
    // input, and every board below starts from a fresh run. Level 1, a middle and the last one.
    GameSettings* gs = GameSettings::sharedSettings();
    for (int level : {1, 7, 99}) {
        gs->initGame(level, "LevelList.plist");
        for (int c = 0; c < GameSettings::kColumns; ++c)
            for (int r = 0; r < GameSettings::kRows; ++r) {
                const int code = gs->board[c][r];
                FUZZ_CHECK(code >= 0 && code <= 17);
                if (r < 5) FUZZ_CHECK(code == 6);
            }
        gs->setMapBoard();
    }
    return 0;
}
