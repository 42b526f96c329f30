// Simulation speed: simulated seconds per CPU second of headless play under seeded random taps,
// in each arcade mode, a story stage and the word-find game (engine, game and the headless
// drawing of every frame), and the same with the world stepped but nothing drawn.
#include <benchmark/benchmark.h>

#include <ctime>

#include "BotRun.h"

namespace {

double cpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void BM_SimulatedMinute(benchmark::State& state) {
    const bot::Game& game = bot::kGames[state.range(0)];
    const bool draw = state.range(1) != 0;
    state.SetLabel(std::string(game.name) + (draw ? ", drawn" : ", not drawn"));
    bot::Run run(game.mode, 7, draw);
    double simulated = 0, cpu = 0;
    for (auto _ : state) {
        const double a = cpuSeconds();
        run.play(60);
        cpu += cpuSeconds() - a;
        simulated += 60;
    }
    state.counters["x_realtime"] = cpu > 0 ? simulated / cpu : 0;
}
BENCHMARK(BM_SimulatedMinute)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(std::size(bot::kGames)) - 1, 1), {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
