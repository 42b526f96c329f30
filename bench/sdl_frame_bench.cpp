// CPU time per rendered frame of a 200-sprite scene through the engine and the SDL backend
// (headless: offscreen surface, software renderer, 640 x 960), against a plain SDL loop that
// draws the same 200 quads straight with SDL_RenderGeometry: the limit. Prints both medians
// and their ratio.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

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
    IMG_Quit();
    return 0;
}
