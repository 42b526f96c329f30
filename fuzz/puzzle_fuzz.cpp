// Fuzzes the word board's set-up from a puzzle file in every mode: set-up always finishes, and
// a laid word can be traced along its hint path. The input's length picks the mode, so each run
// costs one set-up and every file, seeds included, reaches every mode by a byte more or less.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "findgame/FindGameSettings.h"
#include "shell/Util.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzScratch::app();
    Util::setFixedSeed(1);
    struct Setup {
        int mode, category;
    };
    // The three grid sizes, the 6 x 6 answer-count mode, and the math category.
    constexpr Setup kSetups[] = {{0, 1}, {3, 1}, {2, 1}, {1, 1}, {4, 0}};
    const Setup s = kSetups[size % 5];
    FindGameSettings::end();
    FindGameSettings* fg = FindGameSettings::sharedSettings();
    fg->setMode(s.mode);
    fg->setCategoryMode(s.category);
    fg->setWalkStartLimit(50);
    const std::string file = fg->getPuzzleFileName();
    FuzzScratch::write(FuzzScratch::assets() + "/" + file, data, size);
    if (s.category == 0)
        FuzzScratch::write(FuzzScratch::assets() + "/CategoryMath.plist", data, size);
    fg->initQuestionBoard(1, 0, file);
    FUZZ_CHECK(fg->questionTotal >= 0 && fg->questionTotal <= FindGameSettings::kMaxQuestions);
    const int kind = s.category == 0 ? FindGameSettings::kMathQuestion : 0;
    for (int n = 1; n <= 3; ++n) {
        fg->initBoard();
        fg->setupBoard(n, kind);
        if (s.category == 0) {
            std::array<int, FindGameSettings::kMaxCodes> question{};
            (void)fg->setNumberVectorForTest(n, question);
        }
        if (fg->questionLength == 0) continue;
        FUZZ_CHECK(fg->hintVectorLength == fg->questionLength);
        std::vector<moth::Vec2> trace(fg->hintVector, fg->hintVector + fg->hintVectorLength);
        FUZZ_CHECK(fg->checkGame(trace));
    }
    FindGameSettings::end();
    return 0;
}
