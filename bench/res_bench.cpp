// Resource readers and particles: plist parsing and writing at level-list size, store flushes,
// .fnt parsing, one step of a full particle system.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/resources/BitmapFont.h"
#include "engine/resources/Plist.h"
#include "engine/resources/Store.h"
#include "engine/widgets/ParticleEmitter.h"

using namespace moth;

namespace {

// About the shape of a level list: 99 levels of a dozen keys and a board array each.
plist::Value levelList() {
    plist::Dict levels;
    for (int i = 1; i <= 99; ++i) {
        plist::Dict level;
        for (int k = 0; k < 12; ++k) level["count" + std::to_string(k)] = plist::Value(i * k);
        level["timeDrop"] = plist::Value(1.5 + i * 0.01);
        plist::Array board;
        for (int c = 0; c < 80; ++c) board.push_back(plist::Value((c * 7 + i) % 6));
        level["board"] = plist::Value(board);
        levels["level" + std::to_string(i)] = plist::Value(level);
    }
    return plist::Value(levels);
}

void BM_PlistParseLevelList(benchmark::State& state) {
    const std::string xml = plist::write(levelList());
    for (auto _ : state) benchmark::DoNotOptimize(plist::parse(xml));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_PlistParseLevelList);

void BM_PlistWriteLevelList(benchmark::State& state) {
    const plist::Value v = levelList();
    for (auto _ : state) benchmark::DoNotOptimize(plist::write(v));
}
BENCHMARK(BM_PlistWriteLevelList);

// A flush writes, fsyncs and renames: this is the cost the game pays on every save.
void BM_StoreFlush(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "velmoth-bench-store";
    std::filesystem::create_directories(dir);
    Store store((dir / "store.plist").string());
    for (int i = 0; i < 60; ++i) store.setInt("key" + std::to_string(i), i);
    for (auto _ : state) benchmark::DoNotOptimize(store.flush());
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreFlush)->Unit(benchmark::kMicrosecond);

void BM_ParseFnt(benchmark::State& state) {
    std::string text = "common lineHeight=32 base=26 scaleW=256 scaleH=256 pages=1\n"
                       "page id=0 file=\"score.png\"\n";
    for (int c = 32; c < 128; ++c)
        text += "char id=" + std::to_string(c) +
                " x=1 y=2 width=20 height=24 xoffset=0 yoffset=4 xadvance=21 page=0 chnl=15\n";
    for (auto _ : state) {
        BitmapFont f;
        benchmark::DoNotOptimize(parseFnt(text, f));
    }
}
BENCHMARK(BM_ParseFnt);

// The largest effect the game shows keeps about 150 particles alive.
void BM_ParticleStep(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "velmoth-bench-particles";
    HeadlessApp app(dir.string(), dir.string());
    ParticleDesc d;
    d.maxParticles = static_cast<int>(state.range(0));
    d.lifespan = 1.5f;
    d.speed = 120;
    d.speedVariance = 40;
    d.angleVariance = 180;
    d.gravity = {0, -200};
    d.radialAcceleration = 10;
    d.tangentialAcceleration = 5;
    ParticleEmitter e(d);
    for (int i = 0; i < 200; ++i) e.update(1.f / 60); // fill the pool
    for (auto _ : state) e.update(1.f / 60);
    state.counters["particles"] = static_cast<double>(e.particleCount());
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ParticleStep)->Arg(150)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
