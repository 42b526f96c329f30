// The page keeps decoded pictures in Module.velmothImages (path -> ImageBitmap); uploading one
// binds SDL's own GL texture and hands WebGL the bitmap, as the browser decoded it.
#include "engine/backends/sdl/BrowserImages.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace moth {

#ifdef __EMSCRIPTEN__

void BrowserImages::request(const std::string& path) {
    EM_ASM(
        {
            if (Module["velmothDecode"]) Module["velmothDecode"](UTF8ToString($0));
        },
        path.c_str());
}

bool BrowserImages::ready(const std::string& path) {
    return EM_ASM_INT(
               {
                   const images = Module["velmothImages"];
                   return images && images.has(UTF8ToString($0)) ? 1 : 0;
               },
               path.c_str()) != 0;
}

SDL_Texture* BrowserImages::upload(SDL_Renderer* renderer, const std::string& path) {
    int w = 0, h = 0;
    EM_ASM(
        {
            const images = Module["velmothImages"];
            const bitmap = images && images.get(UTF8ToString($0));
            HEAP32[$1 >> 2] = bitmap ? bitmap.width : 0;
            HEAP32[$2 >> 2] = bitmap ? bitmap.height : 0;
        },
        path.c_str(), &w, &h);
    if (w <= 0 || h <= 0) return nullptr;
    // ABGR8888 is R, G, B, A in memory: WebGL's own RGBA, so no channel swap is needed.
    SDL_Texture* tex =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!tex) return nullptr;
    if (SDL_GL_BindTexture(tex, nullptr, nullptr) != 0) {
        SDL_DestroyTexture(tex);
        return nullptr;
    }
    const int ok = EM_ASM_INT(
        {
            const name = UTF8ToString($0);
            const images = Module["velmothImages"];
            const bitmap = images.get(name);
            images.delete(name);
            const gl = GLctx;
            try {
                // Straight alpha and the file's own colours, as the PNG decoder gives them.
                gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
                gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
                gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, bitmap);
                return gl.getError() == gl.NO_ERROR ? 1 : 0;
            } catch (e) {
                return 0;
            } finally {
                gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.BROWSER_DEFAULT_WEBGL);
                if (bitmap.close) bitmap.close();
            }
        },
        path.c_str());
    SDL_GL_UnbindTexture(tex);
    if (!ok) {
        SDL_DestroyTexture(tex);
        return nullptr;
    }
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    return tex;
}

#else

void BrowserImages::request(const std::string&) {}

bool BrowserImages::ready(const std::string&) {
    return false;
}

SDL_Texture* BrowserImages::upload(SDL_Renderer*, const std::string&) {
    return nullptr;
}

#endif

} // namespace moth
