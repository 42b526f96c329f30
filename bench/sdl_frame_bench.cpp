// CPU time per rendered frame of a 200-sprite scene through the engine and the SDL backend
// (headless: offscreen surface, software renderer, 640 x 960), against a plain SDL loop that
// draws the same 200 quads straight with SDL_RenderGeometry: the limit. Prints both medians
// and their ratio. Then the same for the busiest play frame of the game (a dug time-attack
// board, its HUD and particles): drawn by the engine into the counting renderer (the engine
// alone), through the SDL renderer, and its very quads by a plain SDL loop; with the heap
// allocations per frame.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "hud/GameHUD.h"
#include "play/GameLayer.h"
#include "shell/Util.h"
#include "state/GameSettings.h"

#include "CountAllocations.h"

namespace {

constexpr int kSprites = 200;
constexpr int kWidth = 640, kHeight = 960;
constexpr float kSize = 32.f; // design points

// A 32 x 32 picture with soft edges, so blending does real work.
const std::string& spritePng() {
    static const std::string path = [] {
        auto p = std::filesystem::temp_directory_path() / "velmoth_bench_sprite.png";
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const float d = std::hypot(x - 31.5f, y - 31.5f) / 32.f;
                const auto a = Uint32(d >= 1.f ? 0 : 255 * (1.f - d * d));
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                    (a << 24) | (Uint32(200) << 16) | (Uint32(4 * x) << 8) | Uint32(4 * y);
            }
        IMG_SavePNG(s, p.string().c_str());
        SDL_FreeSurface(s);
        return p.string();
    }();
    return path;
}

// Where sprite i sits, and its turn: spread over the screen, some rotated.
void placement(int i, float& x, float& y, float& deg) {
    x = 20.f + float((i * 37) % 280);
    y = 20.f + float((i * 53) % 440);
    deg = float((i * 29) % 90);
}

struct Surface {
    Surface() {
        moth::WindowRequest r;
        r.offscreen = true;
        r.width = kWidth;
        r.height = kHeight;
        std::string error;
        if (!window.create(r, error)) std::fprintf(stderr, "%s\n", error.c_str());
    }
    moth::SdlWindow window;
};

void BM_EngineFrame(benchmark::State& state) {
    Surface surface;
    moth::SdlRenderer renderer(surface.window.renderer());
    renderer.setPresentOnEnd(false);
    moth::VirtualClock clock;
    moth::RecordingAudio audio;
    moth::RecordingCommands commands;
    moth::PlatformServices services;
    services.clock = &clock;
    services.audio = &audio;
    services.commands = &commands;
    services.renderer = &renderer;
    moth::Engine engine(services);
    auto scene = std::make_unique<moth::Scene>();
    for (int i = 0; i < kSprites; ++i) {
        auto sprite = moth::Sprite::createWithImage(spritePng());
        float x, y, deg;
        placement(i, x, y, deg);
        sprite->setPosition(x, y);
        sprite->setRotation(deg);
        sprite->setScale(kSize / 64.f);
        scene->addChild(std::move(sprite));
    }
    engine.director().runWithScene(std::move(scene));
    engine.director().step(1.f / 60);
    for (auto _ : state) engine.drawFrame();
    state.counters["quads/frame"] = kSprites;
}

void BM_PlainSdlFrame(benchmark::State& state) {
    Surface surface;
    SDL_Renderer* r = surface.window.renderer();
    SDL_Surface* img = IMG_Load(spritePng().c_str());
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Texture* tex =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 64, 64);
    SDL_UpdateTexture(tex, nullptr, argb->pixels, argb->pitch);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(img);

    // The same quads, computed once: the least any renderer must do per frame.
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    const float sx = kWidth / 320.f, sy = kHeight / 480.f;
    for (int i = 0; i < kSprites; ++i) {
        float x, y, deg;
        placement(i, x, y, deg);
        const float rad = -deg * 3.14159265f / 180.f, h = kSize / 2;
        const float c[4][2] = {{-h, -h}, {h, -h}, {-h, h}, {h, h}};
        const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        const int b = int(v.size());
        for (int k = 0; k < 4; ++k) {
            const float px = x + c[k][0] * std::cos(rad) + c[k][1] * std::sin(rad);
            const float py = y - c[k][0] * std::sin(rad) + c[k][1] * std::cos(rad);
            v.push_back({{px * sx, kHeight - py * sy}, {255, 255, 255, 255}, {uv[k][0], uv[k][1]}});
        }
        for (int k : {0, 1, 2, 2, 1, 3}) idx.push_back(b + k);
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderGeometry(r, tex, v.data(), int(v.size()), idx.data(), int(idx.size()));
        SDL_RenderFlush(r);
    }
    SDL_DestroyTexture(tex);
    state.counters["quads/frame"] = kSprites;
}

BENCHMARK(BM_EngineFrame)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSdlFrame)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// --- the busiest play frame --------------------------------------------------------------

// Passes batches on and keeps a copy of one frame's, for the plain loop to draw the same.
class CopyingRenderer : public moth::Renderer {
public:
    explicit CopyingRenderer(moth::Renderer& inner) : inner_(inner) {}
    void beginFrame(moth::Color4B c) override {
        if (copy) batches.clear();
        inner_.beginFrame(c);
    }
    void drawQuads(const moth::QuadBatch& b) override {
        if (copy)
            batches.push_back({b.texture.path ? *b.texture.path : std::string(), b.blend,
                               std::vector<moth::Vertex>(b.vertices.begin(), b.vertices.end())});
        inner_.drawQuads(b);
    }
    void endFrame() override { inner_.endFrame(); }
    void prepareTexture(const moth::TextureRef& r) override { inner_.prepareTexture(r); }
    struct Batch {
        std::string path;
        moth::BlendMode blend;
        std::vector<moth::Vertex> vertices;
    };
    bool copy = false;
    std::vector<Batch> batches;

private:
    moth::Renderer& inner_;
};

// The game on the engine with a chosen renderer, played into a busy board: a time-attack run
// dug for a few seconds (blocks falling, crush particles, the HUD), then held still.
struct PlayFrame {
    explicit PlayFrame(moth::Renderer& inner) : copying(inner) {
        dir = std::filesystem::temp_directory_path() /
              ("velmoth-frame-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        services.clock = &clock;
        services.audio = &audio;
        services.commands = &commands;
        services.renderer = &copying;
        engine = std::make_unique<moth::Engine>(services);
        engine->createView("bench");
        engine->files().setSearchPaths({VELMOTH_ASSET_DIR});
        engine->files().setWritablePath(dir.string());
        engine->director().setDesignResolution({320, 480});
        engine->director().setFrameSize({float(kWidth), float(kHeight)});
        Util::setFixedSeed(5);
        Util::sharedUtil()->dataInit();
        engine->director().runWithScene(GameLayer::scene(0));
        std::mt19937 taps(3);
        // The same taps and seeds on either renderer reach the same frame.
        for (int i = 0; i < 420; ++i) {
            if (GameHUD* hud = GameLayer::sharedHUD()) {
                if (i % 9 == 0) (taps() % 2 ? hud->leftTapped(nullptr) : hud->rightTapped(nullptr));
                if (i % 9 == 4) hud->downTapped(nullptr);
            }
            clock.advance(1.0 / 60);
            engine->director().step(1.f / 60);
            copying.copy = i == 419;
            engine->drawFrame();
        }
        copying.copy = false;
        for (const auto& b : copying.batches) quads += b.vertices.size() / 4;
        std::function<void(moth::Node*)> walk = [&](moth::Node* n) {
            if (n->className() == "GRSprite" && n->isVisible()) ++blocks;
            for (moth::Node* c : n->children()) walk(c);
        };
        walk(engine->director().runningScene());
        engine->director().pause(); // held: every draw is the same frame
    }
    ~PlayFrame() {
        engine.reset();
        GameSettings::end();
        Util::end();
        std::filesystem::remove_all(dir);
    }
    CopyingRenderer copying;
    std::size_t quads = 0, blocks = 0;
    std::filesystem::path dir;
    moth::VirtualClock clock;
    moth::RecordingAudio audio;
    moth::RecordingCommands commands;
    moth::PlatformServices services;
    std::unique_ptr<moth::Engine> engine;
};

void allocsPerFrame(benchmark::State& state, long before) {
    state.counters["allocs/frame"] =
        double(allocations.load() - before) / double(state.iterations() ? state.iterations() : 1);
}

void BM_PlayFrameEngineOnly(benchmark::State& state) {
    moth::CountingRenderer counting;
    PlayFrame play(counting);
    for (int i = 0; i < 5; ++i) play.engine->drawFrame();
    const long before = allocations.load();
    for (auto _ : state) play.engine->drawFrame();
    allocsPerFrame(state, before);
    state.counters["quads"] = double(play.quads);
    state.counters["blocks"] = double(play.blocks);
}

void BM_PlayFrameEngineSdl(benchmark::State& state) {
    Surface surface;
    moth::SdlRenderer renderer(surface.window.renderer());
    renderer.setPresentOnEnd(false);
    PlayFrame play(renderer);
    for (int i = 0; i < 5; ++i) play.engine->drawFrame();
    const long before = allocations.load();
    for (auto _ : state) play.engine->drawFrame();
    allocsPerFrame(state, before);
    state.counters["quads"] = double(play.quads);
}

void BM_PlayFramePlainSdl(benchmark::State& state) {
    Surface surface;
    SDL_Renderer* r = surface.window.renderer();
    moth::SdlRenderer renderer(r); // only for its decoded textures
    renderer.setPresentOnEnd(false);
    PlayFrame play(renderer);
    struct Batch {
        SDL_Texture* tex;
        SDL_BlendMode blend;
        std::vector<SDL_Vertex> v;
        std::vector<int> idx;
    };
    std::vector<Batch> batches;
    const float sx = kWidth / 320.f, sy = kHeight / 480.f;
    for (const auto& b : play.copying.batches) {
        Batch o;
        o.tex = b.path.empty() ? nullptr : renderer.texture(b.path);
        o.blend = b.blend == moth::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        for (const moth::Vertex& v : b.vertices)
            o.v.push_back({{v.x * sx, kHeight - v.y * sy},
                           {v.color.r, v.color.g, v.color.b, v.color.a},
                           {v.u, v.v}});
        for (int q = 0; q < int(b.vertices.size() / 4); ++q)
            for (int k : {0, 1, 2, 2, 1, 3}) o.idx.push_back(q * 4 + k);
        batches.push_back(std::move(o));
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const Batch& b : batches) {
            if (b.tex) SDL_SetTextureBlendMode(b.tex, b.blend);
            SDL_RenderGeometry(r, b.tex, b.v.data(), int(b.v.size()), b.idx.data(),
                               int(b.idx.size()));
        }
        SDL_RenderFlush(r);
    }
    state.counters["quads"] = double(play.quads);
}

BENCHMARK(BM_PlayFrameEngineOnly)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayFrameEngineSdl)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayFramePlainSdl)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Keeps the median CPU time of each benchmark for the closing line.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.aggregate_name == "median")
                medians[r.run_name.function_name] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv) {
    IMG_Init(IMG_INIT_PNG);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double engine = reporter.medians["BM_EngineFrame"];
    const double plain = reporter.medians["BM_PlainSdlFrame"];
    if (engine > 0 && plain > 0)
        std::printf("median CPU per frame, %d sprites: engine %.1f us, plain SDL %.1f us, "
                    "ratio %.2f\n",
                    kSprites, engine, plain, engine / plain);
    const double playEngine = reporter.medians["BM_PlayFrameEngineSdl"];
    const double playPlain = reporter.medians["BM_PlayFramePlainSdl"];
    if (playEngine > 0 && playPlain > 0)
        std::printf("median CPU per busiest play frame: engine alone %.1f us, engine + SDL %.1f "
                    "us, plain SDL %.1f us, ratio %.2f\n",
                    reporter.medians["BM_PlayFrameEngineOnly"], playEngine, playPlain,
                    playEngine / playPlain);
    IMG_Quit();
    return 0;
}
