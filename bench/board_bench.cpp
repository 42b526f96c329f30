// Figures for the digging board: generating a board from the level list, rebuilding the
// drop map, and the group search over a board of one colour.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "shell/Util.h"
#include "state/BlockBoard.h"
#include "state/GameSettings.h"

namespace {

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
        level = level % 99 + 1;
        benchmark::DoNotOptimize(settings->board[0][0]);
    }
}
BENCHMARK(BM_InitGame);

void BM_SetMapBoard(benchmark::State& state) {
    BenchApp env;
    GameSettings* settings = GameSettings::sharedSettings();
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
    BlockBoard::setArcade(&board);
    settings->setMode(0);
    settings->setStartY(54);
    settings->setEndY(0);
    for (auto _ : state) {
        settings->searchPoints.clear();
        settings->checkFourDirection(3, 30, 0);
        benchmark::DoNotOptimize(settings->searchPoints.size());
    }
    BlockBoard::setArcade(nullptr);
}
BENCHMARK(BM_GroupSearchWholeBoard);

} // namespace

BENCHMARK_MAIN();
