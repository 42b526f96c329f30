// The calls into the page's audio graph (Module.velmothAudio, app/web/audio.js).
#include "engine/backends/sdl/BrowserAudio.h"

#include <algorithm>

#include "engine/backends/sdl/BrowserFiles.h"
#include "engine/backends/sdl/MessagePrefix.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace moth {

namespace {

#ifdef __EMSCRIPTEN__
bool pageHasAudio() {
    return EM_ASM_INT({
               const a = Module["velmothAudio"];
               return a && a.open() ? 1 : 0;
           }) != 0;
}
void pageLoad(const std::string& name, const std::string& path) {
    EM_ASM({ Module["velmothAudio"].load(UTF8ToString($0), UTF8ToString($1)); }, name.c_str(),
           path.c_str());
}
void pagePlayMusic(const std::string& name, const std::string& path, bool loop, float volume) {
    EM_ASM({ Module["velmothAudio"].playMusic(UTF8ToString($0), UTF8ToString($1), !!$2, $3); },
           name.c_str(), path.c_str(), loop ? 1 : 0, volume);
}
void pageCall(const char* what) {
    EM_ASM({ Module["velmothAudio"][UTF8ToString($0)](); }, what);
}
void pageMusicVolume(float v) {
    EM_ASM({ Module["velmothAudio"].setMusicVolume($0); }, v);
}
bool pageMusicEnded() {
    return EM_ASM_INT({ return Module["velmothAudio"].musicEnded() ? 1 : 0; }) != 0;
}
bool pageStreams(const std::string& name, const std::string& listPath) {
    return EM_ASM_INT(
               {
                   return Module["velmothAudio"].streams(UTF8ToString($0), UTF8ToString($1)) ? 1
                                                                                             : 0;
               },
               name.c_str(), listPath.c_str()) != 0;
}
void pagePlayEffect(const std::string& name, const std::string& path, bool loop, float pitch,
                    float pan, float gain) {
    EM_ASM(
        {
            Module["velmothAudio"].playEffect(UTF8ToString($0), UTF8ToString($1), !!$2, $3, $4, $5);
        },
        name.c_str(), path.c_str(), loop ? 1 : 0, pitch, pan, gain);
}
#else
// Off the browser there is no page: the player keeps its state only.
bool pageHasAudio() {
    return false;
}
void pageLoad(const std::string&, const std::string&) {}
void pagePlayMusic(const std::string&, const std::string&, bool, float) {}
void pageCall(const char*) {}
void pageMusicVolume(float) {}
bool pageMusicEnded() {
    return false;
}
bool pageStreams(const std::string&, const std::string&) {
    return false;
}
void pagePlayEffect(const std::string&, const std::string&, bool, float, float, float) {}
#endif

} // namespace

BrowserAudio::BrowserAudio(Resolver resolve, bool openDevice) : resolve_(std::move(resolve)) {
    if (!openDevice) return;
    device_ = pageHasAudio();
    if (!device_) backendMessage("no audio (the browser has no Web Audio); sound is off");
}

BrowserAudio::~BrowserAudio() {
    if (device_) {
        pageCall("stopMusic");
        pageCall("stopEffects");
    }
}

std::string BrowserAudio::ready(const std::string& file, bool music) {
    if (BrowserFiles::arriving(file)) {
        const std::pair<std::string, bool> w(file, music);
        if (std::find(waiting_.begin(), waiting_.end(), w) == waiting_.end()) waiting_.push_back(w);
        return {};
    }
    std::string path = resolve_ ? resolve_(file) : file;
    if (path.empty() && reported_.insert(file).second)
        backendMessage("sound file " + file + " not found; left out");
    return path;
}

void BrowserAudio::takeArrivals() {
    // One a frame, as the files land.
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
        if (BrowserFiles::arriving(it->first)) continue;
        const auto [file, music] = *it;
        waiting_.erase(it);
        const std::string path = ready(file, music);
        if (path.empty()) {
            if (music && musicToStart_ && musicToStart_->first == file) musicToStart_.reset();
            return;
        }
        if (music && musicToStart_ && musicToStart_->first == file) {
            pagePlayMusic(file, path, musicToStart_->second, volume_);
            if (paused_) pageCall("pauseMusic");
            musicToStart_.reset();
        } else if (!music) {
            pageLoad(file, path); // music is decoded when it plays
        }
        return;
    }
}

bool BrowserAudio::streamed(const std::string& file) {
    // The site's music.json names the tracks that come in parts; the page fetches and plays
    // those itself, part by part.
    if (!streamListPath_) streamListPath_ = resolve_ ? resolve_("music.json") : std::string();
    return pageStreams(file, *streamListPath_);
}

void BrowserAudio::preloadMusic(const std::string& file) {
    // Music is decoded when it is first played: a decoded track is large, and one screen's
    // track may never play at all. Its bytes wait in the page's file system, or come when it
    // first plays: a preload does not ask for a track the page fetches only when asked.
    if (device_ && !streamed(file) && !BrowserFiles::expected(file)) ready(file, true);
}

void BrowserAudio::preloadEffect(const std::string& file) {
    if (!device_) return;
    const std::string path = ready(file, false);
    if (!path.empty()) pageLoad(file, path);
}

void BrowserAudio::playMusic(const std::string& file, bool loop) {
    playing_ = true;
    paused_ = false;
    musicToStart_.reset();
    if (!device_) return;
    if (streamed(file)) {
        pagePlayMusic(file, {}, loop, volume_); // starts as its first part is in
        return;
    }
    const std::string path = ready(file, true);
    if (path.empty()) {
        pageCall("stopMusic");
        if (BrowserFiles::arriving(file)) musicToStart_.emplace(file, loop);
        return;
    }
    pagePlayMusic(file, path, loop, volume_);
}

void BrowserAudio::stopMusic() {
    playing_ = paused_ = false;
    musicToStart_.reset();
    if (device_) pageCall("stopMusic");
}

void BrowserAudio::pauseMusic() {
    if (playing_ && !paused_) paused_ = true;
    if (device_) pageCall("pauseMusic");
}

void BrowserAudio::resumeMusic() {
    paused_ = false;
    if (device_) pageCall("resumeMusic");
}

bool BrowserAudio::isMusicPlaying() const {
    // A paused track is not playing; a track played once has stopped at its end. A track
    // still arriving or decoding counts as playing: it starts the moment it is ready.
    if (!playing_ || paused_) return false;
    return !device_ || musicToStart_ || !pageMusicEnded();
}

void BrowserAudio::setMusicVolume(float volume) {
    volume_ = std::clamp(volume, 0.f, 1.f);
    if (device_) pageMusicVolume(volume_);
}

void BrowserAudio::playEffect(const std::string& file, bool loop, float pitch, float pan,
                              float gain) {
    if (!device_) return;
    const std::string path = ready(file, false);
    if (path.empty()) return; // still arriving: loaded meanwhile, this play is dropped
    pagePlayEffect(file, path, loop, std::clamp(pitch, 0.25f, 4.f), std::clamp(pan, -1.f, 1.f),
                   std::clamp(gain, 0.f, 1.f));
}

void BrowserAudio::pauseAllEffects() {
    if (device_) pageCall("pauseEffects");
}

void BrowserAudio::resumeAllEffects() {
    if (device_) pageCall("resumeEffects");
}

} // namespace moth
