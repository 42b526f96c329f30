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
    // The constructor builds level 1 from the same file; then a middle and the last level.
    GameSettings::end();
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
    GameSettings::end();
    return 0;
}
