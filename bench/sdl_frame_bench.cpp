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

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    const int count = int(state.range(0));
    const bool turned = state.range(1) != 0;
    for (int i = 0; i < count; ++i) {
        auto sprite = moth::Sprite::createWithImage(spritePng());
        float x, y, deg;
        placement(i, x, y, deg);
        sprite->setPosition(x, y);
        sprite->setRotation(turned ? deg : 0.f);
        sprite->setScale(kSize / 64.f);
        scene->addChild(std::move(sprite));
    }
    engine.director().runWithScene(std::move(scene));
    engine.director().step(1.f / 60);
    for (auto _ : state) engine.drawFrame();
    state.counters["quads/frame"] = double(count);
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
    const int count = int(state.range(0));
    const bool turned = state.range(1) != 0;
    for (int i = 0; i < count; ++i) {
        float x, y, deg;
        placement(i, x, y, deg);
        const float rad = turned ? -deg * 3.14159265f / 180.f : 0.f, h = kSize / 2;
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
    state.counters["quads/frame"] = double(count);
}

// Cost against the number of pictures: upright ones (as blocks) and turned ones (as particles).
void spriteCounts(benchmark::internal::Benchmark* b) {
    for (int turned : {0, 1})
        for (int n : {50, 100, 200, 400}) b->Args({n, turned});
}

BENCHMARK(BM_EngineFrame)
    ->Apply(spriteCounts)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSdlFrame)
    ->Apply(spriteCounts)
    ->Repetitions(3)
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

// x / 255 for x up to 255 * 255, rounded, without a division.
inline unsigned div255(unsigned x) {
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

// Rows of the floor: premultiplied source over the frame (d = s + d * (255 - a) / 255, red
// with blue and alpha with green two to a word) and added light (saturating bytes). Branch-free,
// so the compiler vectorises them; the wide copies are built for AVX2 where the CPU has it.
template <int>
inline void blendRowT(Uint32* __restrict d, const Uint32* __restrict s, int n) {
    for (int x = 0; x < n; ++x) {
        const Uint32 src = s[x], dst = d[x], ia = 255 - (src >> 24);
        Uint32 rb = (dst & 0x00ff00ffu) * ia + 0x00800080u;
        Uint32 ag = ((dst >> 8) & 0x00ff00ffu) * ia + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
        ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
        d[x] = src + (rb | ag);
    }
}
template <int>
inline void addRowT(Uint32* __restrict d, const Uint32* __restrict s, int n) {
    auto* db = reinterpret_cast<Uint8*>(d);
    const auto* sb = reinterpret_cast<const Uint8*>(s);
    for (int i = 0; i < n * 4; ++i) {
        const unsigned v = unsigned(db[i]) + sb[i];
        db[i] = Uint8(v > 255 ? 255 : v);
    }
}
void blendRow(Uint32* d, const Uint32* s, int n) {
    blendRowT<0>(d, s, n);
}
void addRow(Uint32* d, const Uint32* s, int n) {
    addRowT<0>(d, s, n);
}
__attribute__((target("avx2"))) void blendRowWide(Uint32* d, const Uint32* s, int n) {
    blendRowT<1>(d, s, n);
}
__attribute__((target("avx2"))) void addRowWide(Uint32* d, const Uint32* s, int n) {
    addRowT<1>(d, s, n);
}

// The floor: the same frame's pictures scaled once to the size they are drawn (a turned one
// by its upright size), then every frame copied (opaque ones, memcpy per row) or blended by
// vectorised loops into a 640 x 960 buffer, on one core. What any renderer of this frame must
// at least do.
void BM_PlayFrameFloor(benchmark::State& state) {
    Surface surface;
    moth::SdlRenderer renderer(surface.window.renderer());
    renderer.setPresentOnEnd(false);
    PlayFrame play(renderer);
    struct Piece {
        std::vector<Uint32> pixels;
        int x, y, w, h;
        bool opaque, additive;
        Uint8 r, g, b, a;
    };
    std::vector<Piece> pieces;
    std::map<std::string, SDL_Surface*> atlases;
    const float sx = kWidth / 320.f, sy = kHeight / 480.f;
    for (const auto& batch : play.copying.batches) {
        SDL_Surface* atlas = nullptr;
        if (!batch.path.empty()) {
            auto& slot = atlases[batch.path];
            if (!slot) {
                SDL_Surface* loaded = IMG_Load(batch.path.c_str());
                slot = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0)
                              : nullptr;
                if (loaded) SDL_FreeSurface(loaded);
            }
            atlas = slot;
        }
        for (std::size_t q = 0; q + 3 < batch.vertices.size(); q += 4) {
            const moth::Vertex* v = &batch.vertices[q];
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f, u0 = 1, v0 = 1, u1 = 0, v1 = 0;
            for (int k = 0; k < 4; ++k) {
                x0 = std::min(x0, v[k].x * sx);
                x1 = std::max(x1, v[k].x * sx);
                y0 = std::min(y0, kHeight - v[k].y * sy);
                y1 = std::max(y1, kHeight - v[k].y * sy);
                u0 = std::min(u0, v[k].u);
                u1 = std::max(u1, v[k].u);
                v0 = std::min(v0, v[k].v);
                v1 = std::max(v1, v[k].v);
            }
            // A turned quad's upright size: its edge lengths, not its bounding box.
            const float ex = (v[1].x - v[0].x) * sx, ey = (v[1].y - v[0].y) * sy;
            const float fx = (v[2].x - v[0].x) * sx, fy = (v[2].y - v[0].y) * sy;
            const int w = int(std::hypot(ex, ey)), h = int(std::hypot(fx, fy));
            if (w <= 0 || h <= 0) continue;
            Piece p{std::vector<Uint32>(std::size_t(w) * h, 0xffffffffu),
                    int((x0 + x1) / 2 - w / 2.f),
                    int((y0 + y1) / 2 - h / 2.f),
                    w,
                    h,
                    false,
                    batch.blend == moth::BlendMode::Additive,
                    v[0].color.r,
                    v[0].color.g,
                    v[0].color.b,
                    v[0].color.a};
            if (atlas) {
                SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(
                    p.pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
                SDL_Rect src{int(u0 * atlas->w), int(v0 * atlas->h),
                             std::max(1, int((u1 - u0) * atlas->w)),
                             std::max(1, int((v1 - v0) * atlas->h))};
                SDL_SoftStretchLinear(atlas, &src, dst, nullptr);
                SDL_FreeSurface(dst);
            }
            p.opaque = std::all_of(p.pixels.begin(), p.pixels.end(),
                                   [](Uint32 px) { return (px >> 24) == 0xff; });
            pieces.push_back(std::move(p));
        }
    }
    for (auto& [path, atlas] : atlases)
        if (atlas) SDL_FreeSurface(atlas);
    // Tint and opacity are folded into premultiplied pixels once, as a renderer keeping
    // copies at their drawn size would; each frame is then memcpy or one branch-free loop.
    for (Piece& p : pieces) {
        const bool plain = p.r == 255 && p.g == 255 && p.b == 255 && p.a == 255;
        p.opaque = p.opaque && plain && !p.additive;
        if (p.opaque) continue;
        for (Uint32& px : p.pixels) {
            const unsigned a = div255((px >> 24) * p.a);
            const unsigned r = div255(div255(((px >> 16) & 0xff) * p.r) * a);
            const unsigned g = div255(div255(((px >> 8) & 0xff) * p.g) * a);
            const unsigned bl = div255(div255((px & 0xff) * p.b) * a);
            px = (a << 24) | (r << 16) | (g << 8) | bl;
        }
    }
    std::vector<Uint32> frame(std::size_t(kWidth) * kHeight);
    const bool wide = __builtin_cpu_supports("avx2");
    for (auto _ : state) {
        for (const Piece& p : pieces) {
            const int cx0 = std::max(0, p.x), cy0 = std::max(0, p.y);
            const int cx1 = std::min(kWidth, p.x + p.w), cy1 = std::min(kHeight, p.y + p.h);
            if (cx1 <= cx0) continue;
            const int n = cx1 - cx0;
            for (int y = cy0; y < cy1; ++y) {
                Uint32* d = &frame[std::size_t(y) * kWidth + cx0];
                const Uint32* sp = &p.pixels[std::size_t(y - p.y) * p.w + (cx0 - p.x)];
                if (p.opaque)
                    std::memcpy(d, sp, std::size_t(n) * 4);
                else if (p.additive)
                    wide ? addRowWide(d, sp, n) : addRow(d, sp, n);
                else
                    wide ? blendRowWide(d, sp, n) : blendRow(d, sp, n);
            }
        }
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    state.counters["quads"] = double(pieces.size());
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
BENCHMARK(BM_PlayFrameFloor)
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
    const double playEngine = reporter.medians["BM_PlayFrameEngineSdl"];
    const double playPlain = reporter.medians["BM_PlayFramePlainSdl"];
    if (playEngine > 0 && playPlain > 0)
        std::printf("median CPU per busiest play frame: engine alone %.1f us, engine + SDL %.1f "
                    "us, plain SDL %.1f us, ratio %.2f\n",
                    reporter.medians["BM_PlayFrameEngineOnly"], playEngine, playPlain,
                    playEngine / playPlain);
    if (const double floor = reporter.medians["BM_PlayFrameFloor"]; floor > 0)
        std::printf("floor of the same frame: %.1f us\n", floor);
    IMG_Quit();
    return 0;
}
