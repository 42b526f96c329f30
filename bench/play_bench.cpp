// Digging play figures: the CPU time of one simulated minute of an arcade run under scripted
// random taps, and one fall check plus one group search on a fully built board.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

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
            if (GameHUD* hud = GameLayer::sharedHUD()) {
                switch (taps() % 4) {
                case 0:
                    hud->leftTapped(nullptr);
                    break;
                case 1:
                    hud->rightTapped(nullptr);
                    break;
                default:
                    hud->downTapped(nullptr);
                    break;
                }
            }
            bench.app->advance(0.15);
        }
    }
    state.counters["depth"] = GameSettings::sharedSettings()->getDistance();
}
BENCHMARK(BM_OneMinuteOfPlay)->Unit(benchmark::kMillisecond);

void BM_FallCheckAndGroupSearchOnAFullBoard(benchmark::State& state) {
    Bench bench;
    bench.app->director().replaceScene(GameLayer::scene(3));
    GameLayer* layer = GameLayer::sharedScene();
    GameSettings* gs = GameSettings::sharedSettings();
    // Every cell built, one colour, with a hole in every column at row 5: all 395 blocks
    // above it fall, and the group search walks the whole connected board.
    for (moth::Node* child : std::vector<moth::Node*>(layer->children())) {
        if (child->className() == "GRSprite") layer->removeChild(child);
    }
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 55; ++r) gs->board[c][r] = r == 5 ? -1 : 0;
    }
    for (int r = 54; r >= 0; --r) layer->buildRowAtGrid(r, r - 50);
    gs->setStartY(54);
    gs->setEndY(0);
    int saved[8][55];
    std::memcpy(saved, gs->board, sizeof saved);

    for (auto _ : state) {
        gs->setMapBoard();
        layer->makeDropForSprite();
        state.PauseTiming();
        // Nothing has moved yet: give every block back its resting state and own cell.
        for (moth::Node* child : layer->children()) {
            auto* block = dynamic_cast<GRSprite*>(child);
            if (block == nullptr || child->className() != "GRSprite") continue;
            block->stopAllActions();
            block->setStatus(GRSprite::kResting);
            block->setDistance(0);
            int column = int(block->positionX() - 21) / 40;
            int row = int(block->positionY() - 20) / 40 + 50;
            block->setTag(row * 100 + column);
        }
        std::memcpy(gs->board, saved, sizeof saved);
        state.ResumeTiming();
        gs->searchPoints.clear();
        gs->checkFourDirection(4, 30, 0);
        benchmark::DoNotOptimize(gs->searchPoints.size());
    }
}
BENCHMARK(BM_FallCheckAndGroupSearchOnAFullBoard)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
