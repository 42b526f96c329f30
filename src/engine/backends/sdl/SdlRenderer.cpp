// Quad batches on SDL's 2D renderer.
#include "engine/backends/sdl/SdlRenderer.h"

#include "engine/backends/sdl/BrowserFiles.h"
#include "engine/backends/sdl/BrowserImages.h"

#include "engine/resources/AtomicFile.h"
#include "engine/resources/Texture.h"

#include <SDL_image.h>

#ifdef __linux__
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/backends/sdl/MessagePrefix.h"
#include "engine/core/ViewFit.h"

namespace moth {

namespace {

SDL_BlendMode toSdl(BlendMode b) {
    return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

#ifdef __EMSCRIPTEN__
// The browser build's pictures may be WebP under their PNG names (the page decodes them).
bool isWebp(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char h[12] = {};
    const bool got = std::fread(h, 1, sizeof h, f) == sizeof h;
    std::fclose(f);
    return got && std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WEBP", 4) == 0;
}
#endif

} // namespace

namespace {

// Upright on screen (edges along the axes) while the texture runs across it: u changes up
// the left edge or v along the bottom edge.
bool isTurnedUprightQuad(const SDL_Vertex* q) {
    const bool upright = q[0].position.x == q[2].position.x && q[0].position.y == q[1].position.y;
    return upright &&
           (q[0].tex_coord.x != q[2].tex_coord.x || q[0].tex_coord.y != q[1].tex_coord.y);
}

// The cores this process may run on: fewer than the machine's when it is pinned or its
// container is limited, and then more decoders than cores would crowd out the drawing thread.
unsigned usableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return unsigned(CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

namespace {
// The pixel formats a decode makes surfaces in: what the PNG loader gives for every kind of
// PNG, and the format every picture is converted to.
constexpr Uint32 kDecodeFormats[] = {
    SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGBA8888,
    SDL_PIXELFORMAT_BGRA8888, SDL_PIXELFORMAT_RGB24,    SDL_PIXELFORMAT_BGR24,
    SDL_PIXELFORMAT_RGB888,   SDL_PIXELFORMAT_BGR888,   SDL_PIXELFORMAT_INDEX8,
};
} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    // SDL shares one pixel-format record per format among all surfaces, made by the first
    // surface of that format and freed with the last. Between decode workers that record
    // would be made by one thread and freed by another, under a lock of SDL's own that is
    // invisible to the race checker, which then flags SDL's malloc and free as a race. Held
    // here for the renderer's life, the records are made once, before any worker starts, and
    // never freed by one.
    for (Uint32 f : kDecodeFormats)
        if (SDL_PixelFormat* held = SDL_AllocFormat(f)) heldFormats_.push_back(held);
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // Only SDL's software renderer pays for every scaled, turned or blended pixel on the CPU.
    if (software_ && (info.flags & SDL_RENDERER_TARGETTEXTURE))
        copies_ = std::make_unique<SoftCopyCache>(renderer_);
}

void SdlRenderer::clearIfPending() {
    if (!clearPending_) return;
    clearPending_ = false;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, 255);
    SDL_RenderClear(renderer_);
}

SdlRenderer::~SdlRenderer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& w : workers_) w.join();
    for (SDL_PixelFormat* held : heldFormats_) SDL_FreeFormat(held);
    for (auto& [path, d] : decoded_) SDL_FreeSurface(d.surface);
    if (uploading_) {
        SDL_FreeSurface(uploading_->surface);
        SDL_DestroyTexture(uploading_->texture);
    }
    copies_.reset();
    if (white_) SDL_DestroyTexture(white_);
    if (frame_) SDL_DestroyTexture(frame_);
    for (auto& [path, tex] : textures_)
        if (tex) SDL_DestroyTexture(tex);
}

void SdlRenderer::beginFrame(Color4B clear) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (keepFrame_) useFrameTarget(w, h);
    placeView(w, h, clear);
    if (copies_) copies_->beginFrame(w, h);
    // Finished sheets go up in bands within a few milliseconds a frame, so no frame waits
    // for a whole 2048 x 2048 upload while the rest decode. A frame whose steps took most of
    // its time already (a screen being built) leaves them to the next, which always has its
    // turn, so they never stall.
    double budget = kUploadBudgetSeconds;
    if (frameStart_ != 0) {
        const double spent = double(SDL_GetPerformanceCounter() - frameStart_) /
                             double(SDL_GetPerformanceFrequency());
        budget = std::min(budget, kFrameWorkSeconds - spent);
        frameStart_ = 0;
    }
    if (budget > 0.0 || uploadsWaited_) {
        uploadSome(std::max(budget, 0.0));
        uploadsWaited_ = false;
    } else {
        uploadsWaited_ = true;
    }
    ++frames_;
}

void SdlRenderer::prepareTexture(const TextureRef& ref) {
    if (!decodeAhead_ || !ref.path || ref.path->empty() || textures_.count(*ref.path)) return;
    // Registered ahead of any screen: decoded while there is room, else when a screen wants it.
    const std::size_t bytes = std::size_t(ref.pixelWidth) * std::size_t(ref.pixelHeight) * 4;
    if (!wanted_.count(*ref.path) && residentBytes() + aheadBytes_ + bytes > kResidentBytes) return;
    if (queueDecode(*ref.path)) aheadBytes_ += bytes;
}

bool SdlRenderer::queueDecode(const std::string& path) {
    // A picture too large to decode is refused here, at once and on the game's thread, so the
    // refusal is said when it is first asked for and no worker ever starts on it.
    int w = 0, h = 0;
    if (readPngSize(path, w, h) && (w > kMaxImageSide || h > kMaxImageSide)) {
        upload(path, Decoded{nullptr, checkPngForDecoding(path)});
        return false;
    }
#ifdef __EMSCRIPTEN__
    // No threads in the browser: the page decodes, uploadSome() takes what it finished.
    if (textures_.count(path) || std::find(queue_.begin(), queue_.end(), path) != queue_.end())
        return false;
    queue_.push_back(path);
    BrowserImages::request(path);
    return true;
#endif
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if ((uploading_ && uploading_->path == path) || decoded_.count(path) ||
            std::find(decoding_.begin(), decoding_.end(), path) != decoding_.end() ||
            std::find(queue_.begin(), queue_.end(), path) != queue_.end())
            return false;
        queue_.push_back(path);
        // Decoding is most of the start-up; a few cores share it, leaving one to the game.
        const unsigned cores = usableCores();
        const std::size_t most = std::clamp<std::size_t>(cores > 1 ? cores - 1 : 1, 1, 4);
        if (workers_.size() < std::min(most, queue_.size() + decoding_.size()))
            workers_.emplace_back([this] {
#ifdef __linux__
                // Below the drawing thread: a shown frame never waits behind a decode.
                setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
#endif
                decodeLoop();
                // SDL keeps a per-thread error buffer (IMG_Load failing sets it); threads
                // it did not create must free it themselves.
                SDL_TLSCleanup();
            });
    }
    changed_.notify_all();
    return true;
}

void SdlRenderer::sceneTextures(std::span<const TextureRef> textures) {
    if (!decodeAhead_) return; // headless: pictures are decoded when drawn and kept
    wanted_.clear();
    for (const TextureRef& t : textures)
        if (t.path && !t.path->empty()) wanted_.insert(*t.path);
    // Wanted and not here: brought back while the fade still shows the last screen.
    for (const std::string& path : wanted_)
        if (!textures_.count(path)) queueDecode(path);
    trimResident();
}

std::size_t SdlRenderer::residentBytes() const {
    std::size_t sum = 0;
    for (const auto& [path, tex] : textures_) sum += textureBytes(tex);
    return sum;
}

std::size_t SdlRenderer::textureBytes(SDL_Texture* tex) {
    int w = 0, h = 0;
    if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
    return std::size_t(w) * std::size_t(h) * 4;
}

void SdlRenderer::trimResident() {
    std::size_t resident = residentBytes();
    while (resident > kResidentBytes) {
        // The picture drawn longest ago that no scene on screen can show.
        auto victim = textures_.end();
        std::uint64_t oldest = frames_;
        for (auto it = textures_.begin(); it != textures_.end(); ++it) {
            if (!it->second || wanted_.count(it->first) ||
                textureBytes(it->second) < kLeastReleased)
                continue;
            auto drawn = lastDrawn_.find(it->first);
            const std::uint64_t at = drawn == lastDrawn_.end() ? 0 : drawn->second;
            if (at < oldest) {
                oldest = at;
                victim = it;
            }
        }
        if (victim == textures_.end()) return;
        resident -= textureBytes(victim->second);
        if (copies_) copies_->forget(victim->second);
        SDL_DestroyTexture(victim->second);
        released_.insert(victim->first);
        textures_.erase(victim);
        ++releases_;
    }
}

bool SdlRenderer::comingUp(const std::string& path) {
    if (textures_.count(path)) return false; // up, or known to fail
    // Asked for counts as drawn: it must not be let go while a screen waits for it.
    lastDrawn_[path] = frames_;
    // A wait is bounded: a picture that takes longer is left to the drawing's own course.
    Asked& asked = asked_[path];
    if (asked.last + 1 < frames_ || asked.first > frames_) asked.first = frames_;
    asked.last = frames_;
    if (frames_ - asked.first > kMostHeldFrames) return false;
    queueDecode(path);
#ifdef __EMSCRIPTEN__
    // First in line for the uploads.
    auto queued = std::find(queue_.begin(), queue_.end(), path);
    if (queued != queue_.end() && queued != queue_.begin()) {
        queue_.erase(queued);
        queue_.push_front(path);
    }
#endif
    return !textures_.count(path);
}

std::size_t SdlRenderer::texturesPending() {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size() + decoded_.size() + decoding_.size() + (uploading_ ? 1 : 0);
}

void SdlRenderer::decodeLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // At most a couple of decoded sheets wait for their upload: each is 16 MB at -hd.
        changed_.wait(lock, [this] {
            return stop_ || (!queue_.empty() && decoded_.size() + decoding_.size() < kMostInFlight);
        });
        if (stop_) break;
        const std::string path = queue_.front();
        queue_.pop_front();
        decoding_.push_back(path);
        lock.unlock();
        Decoded d = decode(path);
        lock.lock();
        decoded_.emplace(path, std::move(d));
        decoding_.erase(std::find(decoding_.begin(), decoding_.end(), path));
        changed_.notify_all();
    }
    // SDL keeps per-thread state (its error text) for threads it did not start.
    lock.unlock();
    SDL_TLSCleanup();
}

bool SdlRenderer::startUpload() {
    Decoded d;
    std::string path;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (decoded_.empty()) return false;
        auto node = decoded_.extract(decoded_.begin());
        path = std::move(node.key());
        d = std::move(node.mapped());
    }
    changed_.notify_all(); // room for the next decode
    if (textures_.count(path) || !d.surface) {
        if (!textures_.count(path))
            upload(path, std::move(d)); // reports the failure
        else
            SDL_FreeSurface(d.surface);
        return true;
    }
    SDL_Texture* tex = createSheetTexture(d.surface);
    if (!tex) {
        d.error = SDL_GetError();
        SDL_FreeSurface(d.surface);
        d.surface = nullptr;
        upload(path, std::move(d));
        return true;
    }
    int w = 0, h = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
    uploading_ = Uploading{std::move(path), d.surface, tex, 0, w, h};
    return true;
}

bool SdlRenderer::uploadBand() {
    Uploading& u = *uploading_;
    const int rows = std::min(kUploadBandRows, u.h - u.row);
    uploadRows(u.texture, u.surface, u.w, u.row, rows);
    u.row += rows;
    if (u.row < u.h) return false;
    SDL_SetTextureScaleMode(u.texture, SDL_ScaleModeLinear);
    SDL_FreeSurface(u.surface); // the pixels live in the texture now
    textures_[u.path] = u.texture;
    released_.erase(u.path);
    aheadBytes_ -= std::min(aheadBytes_, textureBytes(u.texture));
    uploading_.reset();
    trimResident();
    return true;
}

#ifdef __EMSCRIPTEN__
bool SdlRenderer::startBrowserUpload() {
    // The first queued picture the page has decoded; one that cannot be made a texture here
    // is read from its file, the slow way but still right.
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (!BrowserImages::ready(*it)) continue;
        const std::string path = *it;
        queue_.erase(it);
        if (textures_.count(path)) return true;
        if (SDL_Texture* tex = BrowserImages::createTexture(renderer_, path))
            uploading_ = Uploading{path, nullptr, tex, 0};
        else
            upload(path, decode(path));
        return true;
    }
    return false;
}

bool SdlRenderer::uploadBrowserBand() {
    Uploading& u = *uploading_;
    const int status = BrowserImages::uploadBand(u.texture, u.path, u.row++);
    if (status == 1) return false;
    const std::string path = u.path;
    SDL_Texture* tex = u.texture;
    uploading_.reset();
    if (status < 0) {
        SDL_DestroyTexture(tex);
        upload(path, decode(path));
        return true;
    }
    textures_[path] = tex;
    released_.erase(path);
    aheadBytes_ -= std::min(aheadBytes_, textureBytes(tex));
    trimResident();
    return true;
}
#endif

void SdlRenderer::uploadSome(double seconds) {
    const Uint64 start = SDL_GetPerformanceCounter();
    const double perSecond = double(SDL_GetPerformanceFrequency());
    // One step at least (a band, or a sheet's start), more while the next, as long as the
    // last, still fits in the budget.
    double last = 0.0;
    for (double spent = 0.0; spent == 0.0 || spent + last <= seconds;) {
        const double before = spent;
#ifdef __EMSCRIPTEN__
        if (!uploading_ && !startBrowserUpload()) return;
        if (uploading_) uploadBrowserBand();
#else
        if (!uploading_ && !startUpload()) return;
        if (uploading_) uploadBand();
#endif
        spent = std::max(double(SDL_GetPerformanceCounter() - start) / perSecond, 1e-9);
        last = spent - before;
    }
}

SdlRenderer::Decoded SdlRenderer::decode(const std::string& path) {
    Decoded d;
    // The header is checked first: a sheet's metadata may claim any size, and the file's own
    // header may lie; decoding a 20000 x 20000 picture would take gigabytes.
    d.error = checkPngForDecoding(path);
    if (!d.error.empty()) return d;
    if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
        // The reader's RGBA goes up as it is and is reordered a band at a time on the way:
        // a whole converted copy would hold a second 16 MB for every sheet being decoded.
        const Uint32 format = loaded->format->format;
        if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_ABGR8888) {
            d.surface = loaded;
        } else {
            d.surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    if (!d.surface) d.error = SDL_GetError();
    return d;
}

void SdlRenderer::uploadRows(SDL_Texture* tex, SDL_Surface* surface, int w, int row, int rows) {
    const SDL_Rect band{0, row, w, rows};
    const Uint8* src =
        static_cast<const Uint8*>(surface->pixels) + std::size_t(row) * surface->pitch;
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        SDL_UpdateTexture(tex, &band, src, surface->pitch);
        return;
    }
    band_.resize(std::size_t(w) * std::size_t(rows));
    SDL_ConvertPixels(w, rows, surface->format->format, src, surface->pitch,
                      SDL_PIXELFORMAT_ARGB8888, band_.data(), w * 4);
    SDL_UpdateTexture(tex, &band, band_.data(), w * 4);
}

SDL_Texture* SdlRenderer::createSheetTexture(SDL_Surface* surface) {
    return SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                             surface->w, surface->h);
}

SDL_Surface* SdlRenderer::decodeFile(const std::string& path) {
    return decode(path).surface;
}

void SdlRenderer::adoptDecoded(const std::string& path, SDL_Surface* surface) {
    if (!surface) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!textures_.count(path) && !decoded_.count(path)) {
            decoded_.emplace(path, Decoded{surface, {}});
            surface = nullptr;
        }
    }
    if (surface) SDL_FreeSurface(surface); // already there
}

SDL_Texture* SdlRenderer::upload(const std::string& path, Decoded d) {
    SDL_Texture* tex = nullptr;
    if (d.surface) {
        tex = createSheetTexture(d.surface);
        if (tex) {
            int w = 0, h = 0;
            SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
            for (int row = 0; row < h; row += kUploadBandRows)
                uploadRows(tex, d.surface, w, row, std::min(kUploadBandRows, h - row));
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        } else {
            d.error = SDL_GetError();
        }
        SDL_FreeSurface(d.surface);
    }
    if (!tex) backendMessage("cannot load image " + path + ": " + d.error);
    textures_.emplace(path, tex);
    return tex;
}

void SdlRenderer::placeView(int w, int h, Color4B clear) {
    // The design keeps its shape: black bars where the output is wider or taller, and
    // nothing drawn into them (pages and sprites beyond the design area stay hidden).
    const ViewFit fit(Size(float(w), float(h)), design_);
    const Rect v = fit.view();
    sx_ = design_.width > 0 ? v.size.width / design_.width : 1.f;
    sy_ = design_.height > 0 ? v.size.height / design_.height : 1.f;
    viewX_ = v.origin.x;
    viewBottom_ = v.maxY();
    outHeight_ = float(h);
    outWidth_ = w;
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (v.size.width >= float(w) && v.size.height >= float(h)) {
        // The clear waits for the first drawing: a picture that covers the whole frame
        // opaquely makes it needless.
        clear_ = clear;
        clearPending_ = true;
        return;
    }
    clearPending_ = false;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    const SDL_Rect r{int(v.origin.x), int(v.origin.y), int(v.size.width), int(v.size.height)};
    SDL_RenderFillRect(renderer_, &r);
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::useFrameTarget(int w, int h) {
    int tw = 0, th = 0;
    if (frame_) SDL_QueryTexture(frame_, nullptr, nullptr, &tw, &th);
    if (frame_ && (tw != w || th != h)) {
        SDL_DestroyTexture(frame_);
        frame_ = nullptr;
    }
    if (!frame_)
        frame_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    // Without render targets the frame is drawn straight to the window, as before.
    if (frame_ && SDL_SetRenderTarget(renderer_, frame_) != 0) {
        SDL_DestroyTexture(frame_);
        frame_ = nullptr;
        keepFrame_ = false;
    }
}

bool SdlRenderer::showKeptFrame() {
    if (!frame_) return false;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    return true;
}

SDL_Texture* SdlRenderer::texture(const std::string& path) {
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
#ifdef __EMSCRIPTEN__
    auto queued = std::find(queue_.begin(), queue_.end(), path);
    // Still streaming in: left out of this frame (not taken for missing), uploaded once here.
    if (BrowserFiles::arriving(path)) {
        if (queued == queue_.end()) queue_.push_back(path);
        return nullptr;
    }
    if (queued != queue_.end()) queue_.erase(queued);
    // After the first frame a picture of several bands goes up within the frames' budget,
    // first in line, and is left out until it is up: a whole sheet at once held a frame for
    // 20 to 50 ms. The first frame shows what it needs (the page's splash gives way to it).
    const bool firstFrame = frames_ <= 1;
    if (uploading_ && uploading_->path == path) {
        if (!firstFrame) return nullptr;
        while (!uploadBrowserBand()) {
        }
        auto done = textures_.find(path);
        return done != textures_.end() ? done->second : nullptr;
    }
    if (!firstFrame && BrowserImages::bands(path) > 1) {
        queue_.push_front(path);
        return nullptr;
    }
    if (SDL_Texture* fromPage = BrowserImages::upload(renderer_, path)) {
        textures_[path] = fromPage;
        released_.erase(path);
        aheadBytes_ -= std::min(aheadBytes_, textureBytes(fromPage));
        trimResident();
        return textures_.count(path) ? fromPage : nullptr;
    }
    // Not decoded by the page yet: a PNG is read the slow way, still right; a WebP (which
    // SDL_image cannot read here) is left out until the page has decoded it.
    if (isWebp(path)) {
        queue_.push_back(path);
        BrowserImages::request(path);
        return nullptr;
    }
    return upload(path, decode(path));
#endif
    if (uploading_ && uploading_->path == path) {
        while (!uploadBand()) {
        }
        return textures_[path];
    }
    // Needed now: taken from the worker if it has it (waiting if it is on it), else decoded
    // here at once rather than behind the rest of the queue.
    {
        std::unique_lock<std::mutex> lock(mutex_);
        auto queued = std::find(queue_.begin(), queue_.end(), path);
        if (queued != queue_.end()) queue_.erase(queued);
        changed_.wait(lock, [&] {
            return std::find(decoding_.begin(), decoding_.end(), path) == decoding_.end();
        });
        auto done = decoded_.find(path);
        if (done != decoded_.end()) {
            Decoded d = std::move(done->second);
            decoded_.erase(done);
            lock.unlock();
            changed_.notify_all();
            return upload(path, std::move(d));
        }
    }
    return upload(path, decode(path));
}

std::vector<std::string> SdlRenderer::texturePaths() const {
    std::vector<std::string> paths;
    for (const auto& [path, tex] : textures_)
        if (tex) paths.push_back(path);
    return paths;
}

SDL_Texture* SdlRenderer::white() {
    if (!white_) {
        white_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
        const Uint32 pixel = 0xffffffffu;
        if (white_) SDL_UpdateTexture(white_, nullptr, &pixel, 4);
    }
    return white_;
}

void SdlRenderer::drawQuads(const QuadBatch& batch) {
    const std::size_t quads = batch.vertices.size() / 4;
    if (quads == 0) return;

    // Plain quads use a white pixel: SDL's software path ignores the draw blend mode for
    // untextured geometry, while texture blend modes hold on every renderer.
    SDL_Texture* tex = white();
    if (batch.texture.path) {
        const std::string& path = *batch.texture.path;
        // Asked for counts as drawn, even when it is not here yet: a picture coming back must
        // not be the first let go again once it is up, or it never shows.
        lastDrawn_[path] = frames_;
        // A picture let go and wanted again without warning comes back on a worker; until
        // then it is left out rather than stalling the frame.
        if (decodeAhead_ && !textures_.count(path) && released_.count(path) && queueDecode(path))
            return;
        tex = texture(path);
    }
    if (!tex) return; // a missing picture is left out
    SDL_SetTextureBlendMode(tex, toSdl(batch.blend));

    vertices_.resize(quads * 4);
    for (std::size_t i = 0; i < quads * 4; ++i) {
        const Vertex& v = batch.vertices[i];
        SDL_Vertex& o = vertices_[i];
        o.position = {viewX_ + v.x * sx_, viewBottom_ - v.y * sy_};
        o.color = {v.color.r, v.color.g, v.color.b, v.color.a};
        o.tex_coord = {v.u, v.v};
    }
    // Quads come as bottom-left, bottom-right, top-left, top-right: two triangles each.
    if (indices_.size() < quads * 6) {
        std::size_t q = indices_.size() / 6;
        indices_.resize(quads * 6);
        for (; q < quads; ++q) {
            const int b = int(q * 4);
            int* o = &indices_[q * 6];
            o[0] = b;
            o[1] = b + 1;
            o[2] = b + 2;
            o[3] = b + 2;
            o[4] = b + 1;
            o[5] = b + 3;
        }
    }
    if (!copies_) {
        clearIfPending();
        if (!software_) {
            SDL_RenderGeometry(renderer_, tex, vertices_.data(), int(quads * 4), indices_.data(),
                               int(quads * 6));
            return;
        }
    }
    drawSoftware(tex, batch.blend, quads);
}

void SdlRenderer::drawSoftware(SDL_Texture* tex, BlendMode blend, std::size_t quads) {
    // Quads that become plain copies are drawn one by one; the rest go to SDL's geometry in
    // runs, in the same order.
    std::size_t first = 0;
    auto drawRun = [&](std::size_t end) {
        if (end > first) {
            clearIfPending();
            SDL_RenderGeometry(renderer_, tex, vertices_.data(), int(quads * 4),
                               &indices_[first * 6], int((end - first) * 6));
        }
        first = end;
    };
    for (std::size_t q = 0; q < quads; ++q) {
        const SDL_Vertex* v = &vertices_[q * 4];
        if (copies_ && copyQuad(tex, blend, v)) {
            drawRun(q);
            first = q + 1;
            continue;
        }
        // SDL's software renderer copies an upright quad as a plain rectangle, which loses a
        // frame kept turned in its sheet: such quads go one triangle at a time.
        if (!isTurnedUprightQuad(v)) continue;
        drawRun(q);
        SDL_RenderGeometry(renderer_, tex, vertices_.data(), int(quads * 4), &indices_[q * 6], 3);
        SDL_RenderGeometry(renderer_, tex, vertices_.data(), int(quads * 4), &indices_[q * 6 + 3],
                           3);
        first = q + 1;
    }
    drawRun(quads);
}

bool SdlRenderer::copyQuad(SDL_Texture* tex, BlendMode blend, const SDL_Vertex* v) {
    const SDL_Color c = v[0].color;
    for (int i = 1; i < 4; ++i)
        if (std::memcmp(&v[i].color, &c, sizeof c) != 0) return false;
    if (c.a == 0) return true; // nothing to draw
    const SoftCopyCache::Copy* copy = nullptr;
    SDL_FRect dst;
    SDL_Rect src{0, 0, 0, 0};
    const bool upright = v[0].position.x == v[2].position.x && v[1].position.x == v[3].position.x &&
                         v[0].position.y == v[1].position.y && v[2].position.y == v[3].position.y;
    if (upright) {
        if (v[1].position.x <= v[0].position.x || v[0].position.y <= v[2].position.y) return false;
        // Whole pixels, as SDL's own copy of an upright quad takes them.
        const int x = int(v[0].position.x), y = int(v[2].position.y);
        const int w = int(v[1].position.x - v[0].position.x);
        const int h = int(v[0].position.y - v[2].position.y);
        if (w <= 0 || h <= 0) return true;
        copy = copies_->upright(tex, v, w, h);
        if (!copy) return false;
        dst = {float(x), float(y), float(w), float(h)};
        if (!copy->texture) {
            int tw = 0, th = 0;
            SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
            // Nearest, not truncated: a corner's u and v are whole texels divided by the
            // texture's size, and on a side that is no power of two the product comes back a
            // hair below the whole number as often as above it.
            src = {int(std::lround(v[0].tex_coord.x * float(tw))),
                   int(std::lround(v[2].tex_coord.y * float(th))), w, h};
        }
    } else {
        // A turned rectangle (a spinning particle): its picture turned once to the nearest of
        // a fixed set of angles, then copied at its size.
        if (!SoftCopyCache::plain(v)) return false;
        const float ax = v[1].position.x - v[0].position.x, ay = v[1].position.y - v[0].position.y;
        const float bx = v[2].position.x - v[0].position.x, by = v[2].position.y - v[0].position.y;
        const float la = std::hypot(ax, ay), lb = std::hypot(bx, by);
        if (la < 0.5f || lb < 0.5f) return true;
        const float far = v[3].position.x - (v[1].position.x + bx);
        const float farY = v[3].position.y - (v[1].position.y + by);
        if (std::abs(ax * bx + ay * by) > 0.02f * la * lb || ax * by - ay * bx >= 0.f ||
            std::abs(far) + std::abs(farY) > 0.05f * (la + lb))
            return false;
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        const float w = (v[1].tex_coord.x - v[0].tex_coord.x) * float(tw);
        const float h = (v[0].tex_coord.y - v[2].tex_coord.y) * float(th);
        const float f = la / w;
        if (std::abs(lb / h - f) > 0.02f * f) return false;
        const float turns = std::atan2(ay, ax) / 6.28318531f * float(SoftCopyCache::kTurns);
        const int turn = (int(std::lround(turns)) % SoftCopyCache::kTurns + SoftCopyCache::kTurns) %
                         SoftCopyCache::kTurns;
        // Made at the size it is drawn (in steps of two pixels, so a shrinking particle needs
        // few), it is a plain copy; until that copy is made, the one at the source size is
        // scaled.
        const int drawnSide = (int(std::ceil(std::hypot(la, lb))) + 3) / 2 * 2;
        copy = copies_->turned(tex, v, turn, drawnSide);
        if (!copy) copy = copies_->turned(tex, v, turn);
        if (!copy || !copy->texture) return false;
        const float side = copy->width == drawnSide ? float(drawnSide) : float(copy->width) * f;
        const float cx = (v[1].position.x + v[2].position.x) / 2.f;
        const float cy = (v[1].position.y + v[2].position.y) / 2.f;
        dst = {cx - side / 2.f, cy - side / 2.f, side, side};
    }
    SDL_Texture* from = copy->texture ? copy->texture : tex;
    const bool solid = copy->opaque && c.a == 255 && blend == BlendMode::Normal;
    if (solid && clearPending_ && dst.x <= 0.f && dst.y <= 0.f &&
        dst.x + dst.w >= float(outWidth_) && dst.y + dst.h >= outHeight_)
        clearPending_ = false; // covered wholly: the clear would be painted over at once
    clearIfPending();
    SDL_BlendMode mode = solid ? SDL_BLENDMODE_NONE : toSdl(blend);
    SDL_SetTextureBlendMode(from, mode);
    SDL_SetTextureColorMod(from, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(from, c.a);
    SDL_RenderCopyF(renderer_, from, copy->texture ? nullptr : &src, &dst);
    SDL_SetTextureColorMod(from, 255, 255, 255);
    SDL_SetTextureAlphaMod(from, 255);
    if (from == tex) SDL_SetTextureBlendMode(tex, toSdl(blend));
    return true;
}

void SdlRenderer::endFrame() {
    clearIfPending();
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (frame_ && SDL_GetRenderTarget(renderer_) == frame_) {
        // Drawn into the kept frame: shown from there, and it stays for exposes and reads.
        if (present_) showKeptFrame();
        return;
    }
    // Offscreen, the queued drawing is carried out now so nothing piles up between reads.
    if (present_)
        SDL_RenderPresent(renderer_);
    else
        SDL_RenderFlush(renderer_);
}

SDL_Surface* SdlRenderer::readPixels() {
    int w = 0, h = 0;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (frame_) {
        SDL_SetRenderTarget(renderer_, frame_); // the kept frame is what the window shows
        SDL_QueryTexture(frame_, nullptr, nullptr, &w, &h);
    } else if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
        w = h = 0;
    }
    SDL_Surface* s = w > 0 && h > 0
                         ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)
                         : nullptr;
    const bool read = s && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                                s->pixels, s->pitch) == 0;
    if (frame_) SDL_SetRenderTarget(renderer_, previous);
    if (!read) {
        if (s) SDL_FreeSurface(s);
        return nullptr;
    }
    // The window is opaque whatever alpha the blending left behind.
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) row[x] |= 0xff000000u;
    }
    return s;
}

bool SdlRenderer::savePng(const std::string& path, std::string& error) {
    SDL_Surface* s = readPixels();
    if (!s) {
        error = std::string("cannot read the frame: ") + SDL_GetError();
        return false;
    }
    // Encoded into memory and written by a writer that checks every call: SDL's file writer
    // lets a full disk (or /dev/full) pass as a saved picture.
    std::string png;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(s);
        error = std::string("cannot encode the frame: ") + SDL_GetError();
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &png;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops* r, Sint64, int) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(r->hidden.unknown.data1)->size());
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* r, const void* p, size_t size, size_t n) -> size_t {
        static_cast<std::string*>(r->hidden.unknown.data1)
            ->append(static_cast<const char*>(p), size * n);
        return n;
    };
    rw->close = [](SDL_RWops* r) -> int {
        SDL_FreeRW(r);
        return 0;
    };
    const bool encoded = IMG_SavePNG_RW(s, rw, 1) == 0;
    SDL_FreeSurface(s);
    if (!encoded) {
        error = std::string("cannot encode the frame: ") + SDL_GetError();
        return false;
    }
    return writeFileChecked(path, png, &error);
}

} // namespace moth
