// The SDL backend's renderer: the engine's quad batches drawn with SDL_RenderGeometry on any
// SDL 2D renderer (hardware in a window, software on an offscreen surface). Features:
// affine quads (rotation, skew), per-vertex colour and opacity, normal and additive blending,
// rotated atlas frames (by their texture coordinates), PNG textures decoded once and kept
// (registered ones decoded ahead on worker threads, uploaded in bands between frames), screenshots
// of what is drawn.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/backends/sdl/SoftCopyCache.h"
#include "engine/platform/Renderer.h"

namespace moth {

class SdlRenderer : public Renderer {
public:
    // Draws into `renderer` (not owned), which must outlive this object.
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Design area shown at its own shape, centred on the output with bars (ViewFit);
    // 320 x 480 by default.
    void setDesignSize(Size design) { design_ = design; }
    // Whether endFrame() shows the frame; off for offscreen targets and while capturing.
    void setPresentOnEnd(bool present) { present_ = present; }

    void beginFrame(Color4B clear) override;
    void drawQuads(const QuadBatch& batch) override;
    void endFrame() override;
    // Queues the PNG for the decoding thread; beginFrame() uploads what it has finished.
    void prepareTexture(const TextureRef& ref) override;
    // Pictures no scene on screen shows are let go, the longest undrawn first, while more
    // than kResidentBytes are held; they come back when a scene wants them again. The sheets
    // are cut to what they hold (5 to 20 MB at -hd), so this keeps a screen's worth of others
    // where the screen on show needs little, and play, which needs more itself, holds only
    // its own.
    void sceneTextures(std::span<const TextureRef> textures) override;
    static constexpr std::size_t kResidentBytes = std::size_t(32) << 20;
    static constexpr std::size_t kLeastReleased = std::size_t(1) << 20; // smaller ones stay
    std::size_t residentBytes() const;
    std::size_t releases() const { return releases_; }
    // The software renderer's ready-made copies (zero elsewhere): bytes held and how many.
    std::size_t copyBytes() const { return copies_ ? copies_->bytes() : 0; }
    std::size_t copyCount() const { return copies_ ? copies_->size() : 0; }
    // Off: nothing is decoded before it is drawn (a headless run that never draws, or draws
    // only for a screenshot, holds no pictures it did not show).
    void setDecodeAhead(bool ahead) { decodeAhead_ = ahead; }
    // Textures told of ahead and not uploaded yet.
    std::size_t texturesPending();
    // Whether the picture is still on its way to the screen (decoded and uploaded over the
    // next frames, which this asks for first); false once it is up, when it cannot be read,
    // and once it has been asked for over kMostHeldFrames frames in a row.
    bool comingUp(const std::string& path);
    static constexpr std::uint64_t kMostHeldFrames = 90;
    // The frame's work starts now (before the game's steps): the next beginFrame() uploads
    // within what is left of kFrameWorkSeconds. Without it, uploads take their whole budget.
    void noteFrameStart() { frameStart_ = SDL_GetPerformanceCounter(); }
    static constexpr double kFrameWorkSeconds = 0.008;

    // Draws each frame into a texture that is then shown, so the last frame can be shown
    // again (a window uncovered while the game stands still) and read after it was shown.
    // Quietly off where the renderer has no render targets.
    void setKeepFrame(bool keep) { keepFrame_ = keep; }
    // Shows the kept frame again; false when there is none.
    bool showKeptFrame();

    // The pixels drawn so far, as the window shows them (alpha forced opaque), ARGB8888.
    // Null on failure; the caller frees it.
    SDL_Surface* readPixels();
    // Writes readPixels() as a PNG; false with a reason on failure.
    bool savePng(const std::string& path, std::string& error);

    // Decodes a PNG once (kept as ARGB8888, which every SDL renderer draws rotated
    // correctly) and returns it; null when the file cannot be read, reported once.
    SDL_Texture* texture(const std::string& path);
    // Decodes a PNG as texture() does, on any thread, reporting nothing; null on failure.
    static SDL_Surface* decodeFile(const std::string& path);
    // A picture decoded before the renderer was made (from decodeFile): kept as if a worker
    // had decoded it, so drawing it uploads it at once. Takes `surface`; null is ignored.
    void adoptDecoded(const std::string& path, SDL_Surface* surface);
    std::size_t textureCount() const { return textures_.size(); }
    std::vector<std::string> texturePaths() const;
    std::uint64_t framesDrawn() const { return frames_; }

private:
    std::vector<SDL_PixelFormat*> heldFormats_; // see the constructor
    struct Decoded {
        // ARGB8888 or ABGR8888 (the PNG reader's own order, turned into ARGB8888 a band at a
        // time as it goes up); null when the file could not be read.
        SDL_Surface* surface = nullptr;
        std::string error;
    };
    // Uploads rows [row, row + rows) of `surface` into `tex`, turned into ARGB8888 on the way.
    void uploadRows(SDL_Texture* tex, SDL_Surface* surface, int w, int row, int rows);
    // An ARGB8888 texture of the surface's size.
    SDL_Texture* createSheetTexture(SDL_Surface* surface);
    static Decoded decode(const std::string& path);
    SDL_Texture* upload(const std::string& path, Decoded d);
    void decodeLoop();
    // Uploads decoded sheets, a band of rows at a time, for about `seconds`.
    void uploadSome(double seconds);
    bool startUpload();                        // false when nothing is decoded and waiting
    bool queueDecode(const std::string& path); // false when it is on its way already
    void trimResident();
    static std::size_t textureBytes(SDL_Texture* tex);
    bool uploadBand(); // true when it finished the texture
#ifdef __EMSCRIPTEN__
    // The same for the pictures the page decoded (Uploading without a surface).
    bool startBrowserUpload();
    bool uploadBrowserBand();
#endif
    static constexpr double kUploadBudgetSeconds = 0.004;
    static constexpr int kUploadBandRows = 64;
    static constexpr std::size_t kMostInFlight = 2;
    SDL_Texture* white();
    void clearIfPending();
    // The software renderer's way: what can be a plain copy is one (see SoftCopyCache).
    void drawSoftware(SDL_Texture* tex, BlendMode blend, std::size_t quads);
    // Draws one quad as a copy; false when it is not a shape a copy can show.
    bool copyQuad(SDL_Texture* tex, BlendMode blend, const SDL_Vertex* quad);
    void useFrameTarget(int w, int h);
    void placeView(int w, int h, Color4B clear);

    SDL_Renderer* renderer_;
    SDL_Texture* white_ = nullptr;
    bool software_ = false;
    bool keepFrame_ = false;
    SDL_Texture* frame_ = nullptr;
    Size design_{320.f, 480.f};
    bool present_ = true;
    float sx_ = 1.f, sy_ = 1.f;              // pixels per design point
    float viewX_ = 0.f, viewBottom_ = 480.f; // the view's left and bottom edges, in pixels
    float outHeight_ = 480.f;
    int outWidth_ = 320;
    Color4B clear_{};
    bool clearPending_ = false;
    std::unique_ptr<SoftCopyCache> copies_; // software renderer only
    bool decodeAhead_ = true;
    struct Uploading {
        std::string path;
        SDL_Surface* surface; // freed once every row is up
        SDL_Texture* texture;
        int row;
        int w = 0, h = 0; // the surface's size, the texture's too
    };
    std::vector<Uint32> band_; // one band turned into ARGB8888 on its way up
    std::optional<Uploading> uploading_;
    std::unordered_set<std::string> wanted_;   // what the scenes on screen may show
    std::unordered_set<std::string> released_; // let go, to be decoded again when wanted
    std::unordered_map<std::string, std::uint64_t> lastDrawn_; // frame number
    struct Asked {
        std::uint64_t first = 0, last = 0; // frames of a run of comingUp() calls
    };
    std::unordered_map<std::string, Asked> asked_;
    std::size_t aheadBytes_ = 0; // registered textures on their way before any screen wants them
    std::size_t releases_ = 0;
    std::uint64_t frames_ = 0;
    Uint64 frameStart_ = 0;      // see noteFrameStart()
    bool uploadsWaited_ = false; // the last frame had no time left for uploads
    std::unordered_map<std::string, SDL_Texture*> textures_; // null: failed, not retried
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;

    // Ahead-of-use decoding: a few workers take paths from queue_ and leave surfaces in
    // decoded_; only the drawing thread touches SDL textures.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> queue_;
    std::vector<std::string> decoding_; // the paths the workers have now
    std::unordered_map<std::string, Decoded> decoded_;
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

} // namespace moth
