// Digging play figures: the CPU time of one simulated minute of an arcade run under scripted
// random taps, one fall check plus one group search on a fully built board, and the hot rules
// one by one on a full board, each also with child lookup by a scan of the children (/1), the
// way a naive engine finds a block by its tag.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "BotRun.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/scene/Scene.h"
#include "hud/GameHUD.h"
#include "play/GameLayer.h"
#include "shell/Util.h"
#include "state/GameSettings.h"

namespace {

// A headless engine on the baked assets with a throw-away writable directory.
struct Bench {
    Bench() {
        dir = std::filesystem::temp_directory_path() /
              ("velmoth-play-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        Util::setFixedSeed(42);
        app = std::make_unique<moth::HeadlessApp>(VELMOTH_ASSET_DIR, dir.string());
        Util::sharedUtil()->dataInit();
    }
    ~Bench() {
        app.reset();
        GameSettings::end();
        Util::end();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::unique_ptr<moth::HeadlessApp> app;
};

void BM_OneMinuteOfPlay(benchmark::State& state) {
    Bench bench;
    std::mt19937 taps(7); // the bot's own stream: the game's generators stay untouched
    for (auto _ : state) {
        state.PauseTiming();
        GameSettings::end();
        bench.app->director().replaceScene(GameLayer::scene(3));
        state.ResumeTiming();
        for (int tick = 0; tick < 400; ++tick) { // a tap every 0.15 s
            if (GameHUD* hud = GameLayer::sharedHUD()) bot::tapDirection(*hud, taps());
            bench.app->advance(0.15);
        }
    }
    state.counters["depth"] = GameSettings::sharedSettings()->getDistance();
}
BENCHMARK(BM_OneMinuteOfPlay)->Unit(benchmark::kMillisecond);

// Every cell of the board built as a resting block; `colour(c, r)` gives its colour (-1 a hole).
template <class F>
void buildBoard(Bench& bench, F colour) {
    bench.app->director().replaceScene(GameLayer::scene(3));
    bench.app->advance(1.0 / 60);
    GameLayer* layer = GameLayer::sharedScene();
    GameSettings* gs = GameSettings::sharedSettings();
    for (moth::Node* child : std::vector<moth::Node*>(layer->children())) {
        if (child->className() == "GRSprite") layer->removeChild(child);
    }
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 55; ++r) gs->board[c][r] = colour(c, r);
    for (int r = 54; r >= 0; --r) layer->buildRowAtGrid(r, r - 50);
    gs->setStartY(54);
    gs->setEndY(0);
}

// Nothing has moved yet: every block gets back its resting state and its own cell's tag.
void restBlocks(GameLayer* layer) {
    for (moth::Node* child : layer->children()) {
        auto* block = dynamic_cast<GRSprite*>(child);
        if (block == nullptr || child->className() != "GRSprite") continue;
        block->stopAllActions();
        block->setStatus(GRSprite::kResting);
        block->setDistance(0);
        int column = int(block->positionX() - 21) / 40;
        int row = int(block->positionY() - 20) / 40 + 50;
        block->setTag(cellTag(column, row));
    }
}

// The board as built, to put back after every timed fall.
struct BoardCopy {
    explicit BoardCopy(const GameSettings* gs) { std::memcpy(cells, gs->board, sizeof cells); }
    int cells[GameSettings::kColumns][GameSettings::kRows];
};

// One timed fall check over the whole board; the board and its blocks are then put back
// untimed, so every iteration measures the same work.
void dropAndRest(benchmark::State& state, GameLayer* layer, GameSettings* gs,
                 const BoardCopy& saved) {
    gs->setMapBoard();
    layer->makeDropForSprite();
    state.PauseTiming();
    restBlocks(layer);
    std::memcpy(gs->board, saved.cells, sizeof saved.cells);
    state.ResumeTiming();
}

void BM_FallCheckAndGroupSearchOnAFullBoard(benchmark::State& state) {
    Bench bench;
    // Every cell built, one colour, with a hole in every column at row 5: all 395 blocks
    // above it fall, and the group search walks the whole connected board.
    buildBoard(bench, [](int, int r) { return r == 5 ? -1 : 0; });
    GameLayer* layer = GameLayer::sharedScene();
    GameSettings* gs = GameSettings::sharedSettings();
    const BoardCopy saved(gs);
    for (auto _ : state) {
        dropAndRest(state, layer, gs, saved);
        gs->searchPoints.clear();
        gs->checkFourDirection(4, 30, 0);
        benchmark::DoNotOptimize(gs->searchPoints.size());
    }
}
BENCHMARK(BM_FallCheckAndGroupSearchOnAFullBoard)->Unit(benchmark::kMicrosecond);

// Colours 1 and 2 in a checkerboard (no two neighbours alike) around a 40-block group of
// colour 0: rows 30-34 across all eight columns.
int groupOf40(int c, int r) {
    return r >= 30 && r < 35 ? 0 : 1 + (c + r) % 2;
}

void BM_DropOnFullBoard(benchmark::State& state) {
    Bench bench;
    buildBoard(bench, [](int, int r) { return r == 5 ? -1 : 1; });
    GameLayer* layer = GameLayer::sharedScene();
    GameSettings* gs = GameSettings::sharedSettings();
    const BoardCopy saved(gs);
    for (auto _ : state) dropAndRest(state, layer, gs, saved);
}
BENCHMARK(BM_DropOnFullBoard)->Unit(benchmark::kMicrosecond);

void BM_GroupSearch40(benchmark::State& state) {
    Bench bench;
    buildBoard(bench, groupOf40);
    GameSettings* gs = GameSettings::sharedSettings();
    for (auto _ : state) {
        gs->searchPoints.clear();
        gs->checkFourDirection(3, 32, 0);
        benchmark::DoNotOptimize(gs->searchPoints.size());
    }
    state.counters["group"] = double(gs->searchPoints.size());
}
BENCHMARK(BM_GroupSearch40)->Unit(benchmark::kMicrosecond);

// 100 calls of the crush test and of the pick-up test with the board's blocks falling.
void BM_CrushAndPickUpTests100(benchmark::State& state) {
    Bench bench;
    buildBoard(bench, [](int c, int r) { return r == 5 ? -1 : 1 + (c + r) % 3; });
    GameLayer* layer = GameLayer::sharedScene();
    GameSettings::sharedSettings()->setMapBoard();
    layer->makeDropForSprite();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            layer->checkCollisionWithAllDropGround(0.01f);
            layer->checkPlayerCollisionUnder(0.01f);
        }
    }
}
BENCHMARK(BM_CrushAndPickUpTests100)->Unit(benchmark::kMicrosecond);

// Every cell's block found by its tag on a full board: the engine's index (0) against a
// linear scan of the layer's children (1), the naive lookup the rules would otherwise pay for.
void BM_BoardTagLookup(benchmark::State& state) {
    Bench bench;
    buildBoard(bench, [](int c, int r) { return 1 + (c + r) % 3; });
    GameLayer* layer = GameLayer::sharedScene();
    const bool scan = state.range(0) != 0;
    for (auto _ : state) {
        for (int r = 0; r < GameSettings::kRows; ++r)
            for (int c = 0; c < GameSettings::kColumns; ++c) {
                const int tag = cellTag(c, r);
                moth::Node* found = nullptr;
                if (scan) {
                    for (moth::Node* child : layer->children())
                        if (child->tag() == tag) {
                            found = child;
                            break;
                        }
                } else {
                    found = layer->getChildByTag(tag);
                }
                benchmark::DoNotOptimize(found);
            }
    }
}
BENCHMARK(BM_BoardTagLookup)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
