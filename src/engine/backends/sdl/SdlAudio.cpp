// SDL2_mixer behind the engine's audio interface.
#include "engine/backends/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>

#include "engine/backends/sdl/BrowserFiles.h"
#include "engine/backends/sdl/MessagePrefix.h"
#include "engine/backends/sdl/MixerLibrary.h"

namespace moth {

namespace {

// Plays music and effects through SDL2_mixer, loading each file on first use and caching the
// result by file name. Requests pass through music() or chunk(), which resolve the path, load the
// file and remember failures as null. Files the browser page is still fetching go on a waiting
// list instead, and takeArrivals() must be called repeatedly to load them and start pending music.
// Mixer calls depend on device_, while the playing, paused and volume state is kept without it.
// Volumes are rounded to the mixer's integer scale: 0.3 of 128 is 38.4, giving 38.
int mixVolume(float v) {
    return int(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f);
}

} // namespace

SdlAudio::SdlAudio(Resolver resolve, bool openDevice) : resolve_(std::move(resolve)) {
    if (!openDevice) return;
    std::string why;
    mix_ = MixerLibrary::get(why);
    if (!mix_) {
        backendMessage("no audio (" + why + "); sound is off");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        backendMessage(std::string("no audio (") + SDL_GetError() + "); sound is off");
        return;
    }
    mix_->Init(MIX_INIT_MP3);
    if (mix_->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        backendMessage(std::string("no audio device (") + SDL_GetError() + "); sound is off");
        mix_->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    mix_->AllocateChannels(32);
    // Set only after every step has succeeded. mix_ can be non-null after a failed open, so the
    // other methods test device_ instead.
    device_ = true;
}

SdlAudio::~SdlAudio() {
    if (!device_) return;
    // Playback stops before the music and chunks are freed, and they are freed before the mixer
    // closes. Null entries are remembered load failures.
    mix_->HaltMusic();
    mix_->HaltChannel(-1);
    for (auto& [f, m] : music_)
        if (m) mix_->FreeMusic(m);
    for (auto& [f, c] : chunks_)
        if (c) mix_->FreeChunk(c);
    mix_->CloseAudio();
    mix_->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudio::resolve(const std::string& file) {
    std::string path = resolve_ ? resolve_(file) : file;
    // reported_ is shared with the load errors below, so a file name is complained about once at
    // most.
    if (path.empty() && reported_.insert(file).second)
        backendMessage("sound file " + file + " not found; left out");
    return path;
}

// Returns true when loading must be put off. A file is queued once per kind, however often it is
// asked for.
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
        // Copied because erase() destroys the element; returning after one load also means the
        // invalidated iterator is not used again.
        const Waiting w = *it;
        waiting_.erase(it);
        if (!w.music) {
            chunk(w.file);
            return;
        }
        Mix_Music* m = music(w.file);
        if (m && musicToStart_ && musicToStart_->first == w.file) {
            mix_->PlayMusic(m, musicToStart_->second ? -1 : 1);
            mix_->VolumeMusic(mixVolume(volume_));
            // The pause may have come while the track was still on its way, so it is started and
            // then held for resumeMusic().
            if (paused_) mix_->PauseMusic();
            musicToStart_.reset();
        }
        return;
    }
}

_Mix_Music* SdlAudio::music(const std::string& file) {
    auto it = music_.find(file);
    if (it != music_.end()) return it->second;
    // Checked before anything is cached: a null stored now would block the load once the file is
    // in.
    if (stillArriving(file, true)) return nullptr;
    Mix_Music* m = nullptr;
    const std::string path = resolve(file);
    if (!path.empty()) {
        m = mix_->LoadMUS(path.c_str());
        if (!m && reported_.insert(file).second)
            backendMessage("cannot load music " + path + ": " + SDL_GetError());
    }
    // A null is stored too, so a missing or broken file is not tried again on each play.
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
        // The final 1 has the mixer close the SDL_RWops itself.
        c = mix_->LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
        if (!c && reported_.insert(file).second)
            backendMessage("cannot load sound " + path + ": " + SDL_GetError());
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
    // A newer request replaces a track still waiting to start.
    musicToStart_.reset();
    if (!device_) return;
    Mix_Music* m = music(file);
    if (!m) {
        mix_->HaltMusic();
        // A null from music() can also mean a failed load; only a file still arriving is
        // remembered for takeArrivals().
        if (BrowserFiles::arriving(file)) musicToStart_.emplace(file, loop);
        return;
    }
    mix_->PlayMusic(m, loop ? -1 : 1);
    mix_->VolumeMusic(mixVolume(volume_));
}

void SdlAudio::stopMusic() {
    playing_ = paused_ = false;
    musicToStart_.reset();
    if (device_) mix_->HaltMusic();
}

void SdlAudio::pauseMusic() {
    if (playing_ && !paused_) paused_ = true;
    if (device_) mix_->PauseMusic();
}

void SdlAudio::resumeMusic() {
    paused_ = false;
    if (device_) mix_->ResumeMusic();
}

bool SdlAudio::isMusicPlaying() const {
    // A paused track is not playing; a track played once has stopped at its end.
    // A track waiting to arrive counts as playing: it starts the moment it is in.
    if (device_ && musicToStart_) return !paused_;
    if (device_) return mix_->PlayingMusic() != 0 && mix_->PausedMusic() == 0;
    return playing_ && !paused_;
}

void SdlAudio::setMusicVolume(float volume) {
    volume_ = std::clamp(volume, 0.f, 1.f);
    if (device_) mix_->VolumeMusic(mixVolume(volume_));
}

void SdlAudio::playEffect(const std::string& file, bool loop, float /*pitch: the mixer
                          has no pitch shift; the game plays every effect at 1.0*/
                          ,
                          float pan, float gain) {
    if (!device_) return;
    Mix_Chunk* c = chunk(file);
    if (!c) return;
    // The first -1 picks a free channel and the last sets no time limit. Effects count repeats, so
    // 0 plays once.
    const int ch = mix_->PlayChannelTimed(-1, c, loop ? -1 : 0, -1);
    if (ch < 0) return; // every channel busy: this effect is dropped
    mix_->Volume(ch, mixVolume(gain));
    pan = std::clamp(pan, -1.f, 1.f);
    // Only the side away from the pan is turned down: pan 0.5 gives left 127 and right 255, and
    // pan 0 leaves both at 255.
    const auto left = Uint8(pan <= 0.f ? 255 : int(255 * (1.f - pan)));
    const auto right = Uint8(pan >= 0.f ? 255 : int(255 * (1.f + pan)));
    mix_->SetPanning(ch, left, right);
}

void SdlAudio::pauseAllEffects() {
    // Channel -1 addresses all effect channels; music is paused separately.
    if (device_) mix_->Pause(-1);
}

void SdlAudio::resumeAllEffects() {
    if (device_) mix_->Resume(-1);
}

} // namespace moth
