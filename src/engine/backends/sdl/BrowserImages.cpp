// The page keeps decoded pictures in Module.<product>Images (path -> {width, height, bands:
// [{y, bitmap}]}, Module.velmothImages for the game); Module.<product>Decode asks it for one.
// Uploading binds SDL's own GL texture and hands WebGL each band's bitmap, as the browser
// decoded it.
#include "engine/backends/sdl/BrowserImages.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/base/ProductName.h"
#endif

namespace moth {

#ifdef __EMSCRIPTEN__

namespace {
// The page's hook of that name for this product ("velmothImages").
std::string hook(const char* what) {
    return productName() + what;
}
} // namespace

void BrowserImages::request(const std::string& path) {
    EM_ASM(
        {
            const decode = Module[UTF8ToString($1)];
            if (decode) decode(UTF8ToString($0));
        },
        path.c_str(), hook("Decode").c_str());
}

bool BrowserImages::ready(const std::string& path) {
    return EM_ASM_INT(
               {
                   const images = Module[UTF8ToString($1)];
                   return images && images.has(UTF8ToString($0)) ? 1 : 0;
               },
               path.c_str(), hook("Images").c_str()) != 0;
}

int BrowserImages::bands(const std::string& path) {
    return EM_ASM_INT(
        {
            const images = Module[UTF8ToString($1)];
            const picture = images && images.get(UTF8ToString($0));
            return picture ? picture.bands.length : 0;
        },
        path.c_str(), hook("Images").c_str());
}

SDL_Texture* BrowserImages::createTexture(SDL_Renderer* renderer, const std::string& path) {
    int w = 0, h = 0;
    EM_ASM(
        {
            const images = Module[UTF8ToString($3)];
            const picture = images && images.get(UTF8ToString($0));
            HEAP32[$1 >> 2] = picture ? picture.width : 0;
            HEAP32[$2 >> 2] = picture ? picture.height : 0;
        },
        path.c_str(), &w, &h, hook("Images").c_str());
    if (w <= 0 || h <= 0) return nullptr;
    // ABGR8888 is R, G, B, A in memory: WebGL's own RGBA, so no channel swap is needed.
    SDL_Texture* tex =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (tex) SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    return tex;
}

int BrowserImages::uploadBand(SDL_Texture* texture, const std::string& path, int band) {
    if (SDL_GL_BindTexture(texture, nullptr, nullptr) != 0) return -1;
    const int status = EM_ASM_INT(
        {
            const name = UTF8ToString($0);
            const images = Module[UTF8ToString($2)];
            const picture = images && images.get(name);
            const part = picture && picture.bands[$1];
            if (!part) return -1;
            const gl = GLctx;
            try {
                // Straight alpha and the file's own colours, as the PNG decoder gives them.
                gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
                gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
                gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, part.y, gl.RGBA, gl.UNSIGNED_BYTE,
                                 part.bitmap);
                // getError waits for the GPU process; GL keeps an error until it is read, so
                // asking once after the last band still catches a band that failed.
                if ($1 + 1 >= picture.bands.length && gl.getError() != gl.NO_ERROR) return -1;
            } catch (e) {
                return -1;
            } finally {
                gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.BROWSER_DEFAULT_WEBGL);
            }
            if (part.bitmap.close) part.bitmap.close();
            part.bitmap = null;
            if ($1 + 1 < picture.bands.length) return 1;
            images.delete(name);
            return 0;
        },
        path.c_str(), band, hook("Images").c_str());
    SDL_GL_UnbindTexture(texture);
    return status;
}

SDL_Texture* BrowserImages::upload(SDL_Renderer* renderer, const std::string& path) {
    SDL_Texture* tex = createTexture(renderer, path);
    if (!tex) return nullptr;
    int band = 0, status = 1;
    while ((status = uploadBand(tex, path, band)) == 1) ++band;
    if (status == 0) return tex;
    SDL_DestroyTexture(tex);
    return nullptr;
}

#else

void BrowserImages::request(const std::string&) {}

bool BrowserImages::ready(const std::string&) {
    return false;
}

int BrowserImages::bands(const std::string&) {
    return 0;
}

SDL_Texture* BrowserImages::upload(SDL_Renderer*, const std::string&) {
    return nullptr;
}

SDL_Texture* BrowserImages::createTexture(SDL_Renderer*, const std::string&) {
    return nullptr;
}

int BrowserImages::uploadBand(SDL_Texture*, const std::string&, int) {
    return -1;
}

#endif

} // namespace moth
