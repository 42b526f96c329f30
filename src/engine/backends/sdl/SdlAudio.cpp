// SDL2_mixer behind the engine's audio interface.
#include "engine/backends/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>

#include "engine/backends/sdl/BrowserFiles.h"
#include "engine/backends/sdl/MessagePrefix.h"

namespace moth {

namespace {

int mixVolume(float v) {
    return int(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f);
}

} // namespace

SdlAudio::SdlAudio(Resolver resolve, bool openDevice) : resolve_(std::move(resolve)) {
    if (!openDevice) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        backendMessage(std::string("no audio (") + SDL_GetError() + "); sound is off");
        return;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        backendMessage(std::string("no audio device (") + Mix_GetError() + "); sound is off");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(32);
    device_ = true;
}

SdlAudio::~SdlAudio() {
    if (!device_) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [f, m] : music_)
        if (m) Mix_FreeMusic(m);
    for (auto& [f, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudio::resolve(const std::string& file) {
    std::string path = resolve_ ? resolve_(file) : file;
    if (path.empty() && reported_.insert(file).second)
        backendMessage("sound file " + file + " not found; left out");
    return path;
}

bool SdlAudio::stillArriving(const std::string& file, bool music) {
    if (!BrowserFiles::arriving(file)) return false;
    for (const Waiting& w : waiting_)
        if (w.file == file && w.music == music) return true;
    waiting_.push_back({file, music});
    return true;
}

void SdlAudio::takeArrivals() {
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
        if (BrowserFiles::arriving(it->file)) continue;
        const Waiting w = *it;
        waiting_.erase(it);
        if (!w.music) {
            chunk(w.file);
            return;
        }
        Mix_Music* m = music(w.file);
        if (m && musicToStart_ && musicToStart_->first == w.file) {
            Mix_PlayMusic(m, musicToStart_->second ? -1 : 1);
            Mix_VolumeMusic(mixVolume(volume_));
            if (paused_) Mix_PauseMusic();
            musicToStart_.reset();
        }
        return;
    }
}

_Mix_Music* SdlAudio::music(const std::string& file) {
    auto it = music_.find(file);
    if (it != music_.end()) return it->second;
    if (stillArriving(file, true)) return nullptr;
    Mix_Music* m = nullptr;
    const std::string path = resolve(file);
    if (!path.empty()) {
        m = Mix_LoadMUS(path.c_str());
        if (!m && reported_.insert(file).second)
            backendMessage("cannot load music " + path + ": " + Mix_GetError());
    }
    music_.emplace(file, m);
    return m;
}

Mix_Chunk* SdlAudio::chunk(const std::string& file) {
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second;
    if (stillArriving(file, false)) return nullptr;
    Mix_Chunk* c = nullptr;
    const std::string path = resolve(file);
    if (!path.empty()) {
        c = Mix_LoadWAV(path.c_str());
        if (!c && reported_.insert(file).second)
            backendMessage("cannot load sound " + path + ": " + Mix_GetError());
    }
    chunks_.emplace(file, c);
    return c;
}

void SdlAudio::preloadMusic(const std::string& file) {
    if (device_) music(file);
}

void SdlAudio::preloadEffect(const std::string& file) {
    if (device_) chunk(file);
}

void SdlAudio::playMusic(const std::string& file, bool loop) {
    playing_ = true;
    paused_ = false;
    musicToStart_.reset();
    if (!device_) return;
    Mix_Music* m = music(file);
    if (!m) {
        Mix_HaltMusic();
        if (BrowserFiles::arriving(file)) musicToStart_.emplace(file, loop);
        return;
    }
    Mix_PlayMusic(m, loop ? -1 : 1);
    Mix_VolumeMusic(mixVolume(volume_));
}

void SdlAudio::stopMusic() {
    playing_ = paused_ = false;
    musicToStart_.reset();
    if (device_) Mix_HaltMusic();
}

void SdlAudio::pauseMusic() {
    if (playing_ && !paused_) paused_ = true;
    if (device_) Mix_PauseMusic();
}

void SdlAudio::resumeMusic() {
    paused_ = false;
    if (device_) Mix_ResumeMusic();
}

bool SdlAudio::isMusicPlaying() const {
    // A paused track is not playing; a track played once has stopped at its end.
    // A track waiting to arrive counts as playing: it starts the moment it is in.
    if (device_ && musicToStart_) return !paused_;
    if (device_) return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
    return playing_ && !paused_;
}

void SdlAudio::setMusicVolume(float volume) {
    volume_ = std::clamp(volume, 0.f, 1.f);
    if (device_) Mix_VolumeMusic(mixVolume(volume_));
}

void SdlAudio::playEffect(const std::string& file, bool loop, float /*pitch: the mixer
                          has no pitch shift; the game plays every effect at 1.0*/
                          ,
                          float pan, float gain) {
    if (!device_) return;
    Mix_Chunk* c = chunk(file);
    if (!c) return;
    const int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0) return; // every channel busy: this effect is dropped
    Mix_Volume(ch, mixVolume(gain));
    pan = std::clamp(pan, -1.f, 1.f);
    const auto left = Uint8(pan <= 0.f ? 255 : int(255 * (1.f - pan)));
    const auto right = Uint8(pan >= 0.f ? 255 : int(255 * (1.f + pan)));
    Mix_SetPanning(ch, left, right);
}

void SdlAudio::pauseAllEffects() {
    if (device_) Mix_Pause(-1);
}

void SdlAudio::resumeAllEffects() {
    if (device_) Mix_Resume(-1);
}

} // namespace moth
