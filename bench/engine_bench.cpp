// Engine core figures: tag lookup among a board's worth of children, and one frame of a
// 200-sprite scene through the action manager, the scheduler and the render queue.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/actions/Actions.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include "CountAllocations.h"

namespace {

using namespace moth;

void BM_ChildByTag200(benchmark::State& state) {
    Node parent;
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 8; ++col)
            parent.addChild(std::make_unique<Node>(), 0, row * 100 + col);
    int i = 0;
    for (auto _ : state) {
        int tag = (i % 25) * 100 + (i % 8);
        benchmark::DoNotOptimize(parent.getChildByTag(tag));
        ++i;
    }
}
BENCHMARK(BM_ChildByTag200);

// An engine drawing into a counting renderer, a running empty scene and one 40-point frame.
struct SpriteScene {
    SpriteScene() : engine(services()) {
        const Texture* tex = engine.textures().add("/bench/blocks.png", 512, 512, 1.f);
        frame = SpriteFrame{"blk", tex, Rect(0, 0, 40, 40), false, {}, {40, 40}, {40, 40}};
        engine.director().runWithScene(std::make_unique<Scene>());
        scene = engine.director().runningScene();
    }
    PlatformServices services() {
        PlatformServices s;
        s.renderer = &renderer;
        return s;
    }
    CountingRenderer renderer;
    Engine engine;
    SpriteFrame frame;
    Scene* scene = nullptr;
};

void BM_Frame200Sprites(benchmark::State& state) {
    SpriteScene bench;
    CountingRenderer& renderer = bench.renderer;
    Engine& engine = bench.engine;
    const SpriteFrame& frame = bench.frame;
    Scene* scene = bench.scene;
    int fired = 0;
    for (int n = 0; n < 200; ++n) {
        auto s = std::make_unique<Sprite>();
        s->setSpriteFrame(&frame);
        s->setScale(0.4f);
        s->setPosition(static_cast<float>(40 * (n % 8) + 21), static_cast<float>(40 * (n / 8)));
        Sprite* sp = scene->addChild(std::move(s), 0, n);
        sp->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.3f, {0, -4}), MoveBy::create(0.3f, {0, 4}))));
        if (n % 10 == 0)
            sp->schedule(
                "crush", [&](float) { ++fired; }, 0.01f);
    }
    // Warm up: the render queue and the managers reach their working sizes.
    for (int i = 0; i < 10; ++i) {
        engine.director().step(1.f / 60.f);
        engine.drawFrame();
    }
    long before = allocations.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.director().step(1.f / 60.f);
        engine.drawFrame();
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(frames ? frames : 1);
    state.counters["quads/frame"] = static_cast<double>(renderer.quads) /
                                    static_cast<double>(renderer.frames ? renderer.frames : 1);
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_Frame200Sprites);

// Digging churn: every frame a row of eight blocks is found by tag and removed, and a new row
// with its wobble actions is built below, on a board of 176 blocks.
void BM_DigRowPerFrame(benchmark::State& state) {
    SpriteScene bench;
    Engine& engine = bench.engine;
    const SpriteFrame& frame = bench.frame;
    Scene* scene = bench.scene;
    auto addRow = [&](int row) {
        for (int col = 0; col < 8; ++col) {
            auto s = std::make_unique<Sprite>();
            s->setSpriteFrame(&frame);
            s->setPosition(static_cast<float>(40 * col + 21), static_cast<float>(40 * row));
            Sprite* sp = scene->addChild(std::move(s), 0, row * 100 + col);
            sp->runAction(Repeat::create(
                Sequence::create(MoveBy::create(0.05f, {2, 0}), MoveBy::create(0.05f, {-2, 0})),
                3));
        }
    };
    int top = 0, bottom = 0;
    for (; bottom < 22; ++bottom) addRow(bottom);
    for (auto _ : state) {
        for (int col = 0; col < 8; ++col) scene->removeChildByTag(top * 100 + col);
        ++top;
        addRow(bottom++);
        engine.director().step(1.f / 60.f);
        engine.drawFrame();
    }
}
BENCHMARK(BM_DigRowPerFrame);

} // namespace

BENCHMARK_MAIN();
