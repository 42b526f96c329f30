/* The reference for the browser build's frame times: a bare SDL2 page, built with the same
 * emscripten and SDL2, drawing N textured quads a frame from one 2048 x 2048 texture with
 * SDL_RenderGeometry, as the game's renderer does, on a canvas of the game's size. It times
 * each frame's work as the game's page does and hands the times to the page (bare.html). */
#include <SDL.h>
#include <emscripten.h>
#include <stdlib.h>

static SDL_Renderer* renderer;
static SDL_Texture* texture;
static SDL_Vertex* vertices;
static int* indices;
static int quads;
static int frame;
static float* times;
static int timeCount;
enum { kMostTimes = 60 * 60 * 10 };

static void onFrame(void) {
    const double start = emscripten_get_now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    /* Quads of 40 x 40 design points on a 320 x 480 design, moving a little every frame. */
    const float sx = (float)w / 320.f, sy = (float)h / 480.f;
    for (int q = 0; q < quads; ++q) {
        const float x = (float)((q * 37 + frame) % 280), y = (float)((q * 53 + frame / 2) % 440);
        const float u = (float)(q % 16) / 16.f, v = (float)((q / 16) % 16) / 16.f;
        SDL_Vertex* p = vertices + q * 4;
        const float xs[4] = {x, x, x + 40, x + 40}, ys[4] = {y, y + 40, y, y + 40};
        const float us[4] = {u, u, u + 1.f / 16, u + 1.f / 16},
                    vs[4] = {v, v + 1.f / 16, v, v + 1.f / 16};
        for (int i = 0; i < 4; ++i) {
            p[i].position.x = xs[i] * sx;
            p[i].position.y = ys[i] * sy;
            p[i].color.r = p[i].color.g = p[i].color.b = p[i].color.a = 255;
            p[i].tex_coord.x = us[i];
            p[i].tex_coord.y = vs[i];
        }
    }
    SDL_RenderGeometry(renderer, texture, vertices, quads * 4, indices, quads * 6);
    SDL_RenderPresent(renderer);
    ++frame;
    if (timeCount < kMostTimes) times[timeCount++] = (float)(emscripten_get_now() - start);
    if (frame == 1)
        EM_ASM({
            Module["bareFirstFrameAt"] = performance.now();
            performance.mark("bare-first-frame");
        });
}

EMSCRIPTEN_KEEPALIVE int bare_frame_count(void) {
    return timeCount;
}
EMSCRIPTEN_KEEPALIVE float bare_frame_ms(int i) {
    return i >= 0 && i < timeCount ? times[i] : 0.f;
}

int main(int argc, char** argv) {
    quads = argc > 1 ? atoi(argv[1]) : 300;
    const int cssW = argc > 2 ? atoi(argv[2]) : 390, cssH = argc > 3 ? atoi(argv[3]) : 585;
    if (quads < 1) quads = 1;
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, cssW, cssH, SDL_WINDOW_ALLOW_HIGHDPI);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 2048, 2048);
    Uint32* pixels = malloc(2048 * 2048 * 4);
    for (int i = 0; i < 2048 * 2048; ++i) pixels[i] = 0xff000000u | (Uint32)(i * 2654435761u >> 8);
    SDL_UpdateTexture(texture, NULL, pixels, 2048 * 4);
    free(pixels);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    vertices = malloc(sizeof(SDL_Vertex) * 4 * (size_t)quads);
    indices = malloc(sizeof(int) * 6 * (size_t)quads);
    for (int q = 0; q < quads; ++q) {
        const int b = q * 4, o[6] = {0, 1, 2, 2, 1, 3};
        for (int i = 0; i < 6; ++i) indices[q * 6 + i] = b + o[i];
    }
    times = malloc(sizeof(float) * kMostTimes);
    emscripten_set_main_loop(onFrame, 0, 0);
    return 0;
}
