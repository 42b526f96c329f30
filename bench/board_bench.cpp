// Figures for the boards: generating a digging board from the level list, rebuilding the
// drop map, the group search over a board of one colour, and laying a word-find board (a
// 16-code word on 4 x 4, a 36-code word on 6 x 6).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "findgame/FindGameSettings.h"
#include "hud/PlayRegistry.h"
#include "shell/Util.h"
#include "state/BlockBoard.h"
#include "state/GameSettings.h"

namespace {

// The setup shared by the benchmarks, built outside their timed loops. The seed is fixed so that
// runs draw the same random numbers. The destructor's body runs before the members go, so the
// settings are ended while `app` still exists.
struct BenchApp {
    BenchApp()
        : dir((std::filesystem::temp_directory_path() / "velmoth-board-bench").string()),
          app(VELMOTH_ASSET_DIR, dir) {
        Util::setFixedSeed(1);
    }
    ~BenchApp() {
        GameSettings::end();
        Util::end();
        std::filesystem::remove_all(dir);
    }
    // Must stay declared before `app`: members are built in this order, and the constructor hands
    // `dir` to it.
    std::string dir;
    moth::HeadlessApp app;
};

// Every cell a resting block of colour 0.
class OneColour : public BlockBoard {
public:
    int getGRSpriteStatus(int, int) override { return 0; }
    int getGRSpriteColor(int, int) override { return 0; }
};

void BM_InitGame(benchmark::State& state) {
    BenchApp env;
    GameSettings* settings = GameSettings::sharedSettings();
    int level = 1;
    for (auto _ : state) {
        settings->initGame(level, "LevelList.plist");
        // Walks the levels 1 to 99 and wraps around: 98 gives 99, and 99 % 99 + 1 gives 1 again.
        level = level % 99 + 1;
        benchmark::DoNotOptimize(settings->board[0][0]);
    }
}
BENCHMARK(BM_InitGame);

void BM_SetMapBoard(benchmark::State& state) {
    BenchApp env;
    GameSettings* settings = GameSettings::sharedSettings();
    // Sets every third row to -1 in each column, once, before the timing starts.
    for (int c = 0; c < GameSettings::kColumns; ++c)
        for (int r = 0; r < GameSettings::kRows; r += 3) settings->board[c][r] = -1;
    for (auto _ : state) {
        settings->setMapBoard();
        benchmark::DoNotOptimize(settings->map[7][54]);
    }
}
BENCHMARK(BM_SetMapBoard);

void BM_GroupSearchWholeBoard(benchmark::State& state) {
    BenchApp env;
    GameSettings* settings = GameSettings::sharedSettings();
    OneColour board;
    // The registry holds a plain pointer to a local, so it is reset below before `board` goes out
    // of scope.
    PlayRegistry::arcade().board = &board;
    settings->setMode(0);
    settings->setStartY(54);
    settings->setEndY(0);
    for (auto _ : state) {
        // The list outlives an iteration; without clearing it, later searches would start with the
        // points of earlier ones.
        settings->searchPoints.clear();
        settings->checkFourDirection(3, 30, 0);
        benchmark::DoNotOptimize(settings->searchPoints.size());
    }
    PlayRegistry::arcade().board = nullptr;
}
BENCHMARK(BM_GroupSearchWholeBoard);

void BM_InitBoard(benchmark::State& state) {
    BenchApp env;
    GameSettings* settings = GameSettings::sharedSettings();
    // Done once outside the loop, so that only initBoard is timed.
    settings->initGame(1, "LevelList.plist");
    for (auto _ : state) {
        settings->initBoard("LevelList.plist");
        benchmark::DoNotOptimize(settings->board[0][0]);
    }
}
BENCHMARK(BM_InitBoard)->Unit(benchmark::kMicrosecond);

// Lays one word of n distinct codes on the mode's board (0: 4 x 4, 2: 6 x 6), fillers and all.
void BM_WordBoardSetUp(benchmark::State& state) {
    // Both come from Args below; 16 and 36 are the cell counts of the two boards, so the word has
    // one code for each cell.
    const int mode = int(state.range(0)), codes = int(state.range(1));
    BenchApp env;
    const auto scratch = std::filesystem::path(env.dir) / "puzzles";
    std::filesystem::create_directories(scratch);
    std::string word;
    for (int i = 0; i < codes; ++i) {
        char code[16];
        // Each code is three digits and distinct: 16 codes run from "500" to "515" and make a word
        // of 48 characters.
        std::snprintf(code, sizeof code, "%03d", 500 + i);
        word += code;
    }
    // Both files get the same word, so either mode's file will do. Each stream is a temporary,
    // closed at the end of its statement, so the text is written out before anything below reads
    // it.
    for (const char* file : {"LevelListFour.plist", "LevelListSix.plist"})
        std::ofstream(scratch / file)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            << "<key>wordthree0000</key><string>" << word << "</string>\n</dict>\n</plist>\n";
    env.app.engine().files().setSearchPaths({scratch.string(), VELMOTH_ASSET_DIR});
    FindGameSettings* s = FindGameSettings::sharedSettings();
    s->setMode(mode);
    s->setCategoryMode(1);
    s->setCategoryNumber(0);
    s->initQuestionBoard(1, 0, s->getPuzzleFileName());
    for (auto _ : state) {
        s->initBoard();
        s->setupBoard(1, FindGameSettings::kWordQuestion);
        benchmark::DoNotOptimize(s->letterBoard[0][0]);
    }
    // Reported beside the timing, so the length the game really took can be compared with the
    // argument.
    state.counters["codes"] = s->questionLength;
    // Ended here because BenchApp's destructor only ends GameSettings and Util; the next run would
    // otherwise inherit this one's state.
    FindGameSettings::end();
}
BENCHMARK(BM_WordBoardSetUp)->Args({0, 16})->Args({2, 36})->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
