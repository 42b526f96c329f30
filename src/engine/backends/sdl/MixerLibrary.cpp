// Loading SDL2_mixer by name at run time (linked in directly in the browser build).
#include "engine/backends/sdl/MixerLibrary.h"

namespace moth {

namespace {

#ifndef __EMSCRIPTEN__
// The run-time name of the library the build was compiled against.
constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";
#endif

// Fills a table of SDL2_mixer function pointers, so callers reach the mixer through the table.
// Outside the browser the library is opened by name and each function is looked up in it; in the
// browser build the linked functions are assigned directly. The first get() does this work and
// later calls reuse its outcome, so a caller sees either a complete table or null with a reason.
template <typename F>
bool resolve(void* library, const char* name, F& fn, std::string& error) {
    fn = reinterpret_cast<F>(SDL_LoadFunction(library, name));
    if (!fn) error = std::string("SDL2_mixer has no ") + name;
    return fn != nullptr;
}

} // namespace

const MixerLibrary* MixerLibrary::get(std::string& error) {
    // Loaded once and kept for the process: its threads and codecs may outlive a device.
    static MixerLibrary lib;
    // Kept beside the result because load() runs only once: later callers after a failure still
    // get the original reason.
    static std::string why;
    static const bool ok = lib.load(why);
    // Written on success as well, where it clears whatever the caller's string held.
    error = why;
    return ok ? &lib : nullptr;
}

// Returns true only when every pointer is set. The decltype fields in the header tie each pointer
// to its real signature, so a new function needs a field there and a line in both branches here.
bool MixerLibrary::load(std::string& error) {
#ifdef __EMSCRIPTEN__
    Init = &::Mix_Init;
    Quit = &::Mix_Quit;
    OpenAudio = &::Mix_OpenAudio;
    CloseAudio = &::Mix_CloseAudio;
    AllocateChannels = &::Mix_AllocateChannels;
    LoadMUS = &::Mix_LoadMUS;
    FreeMusic = &::Mix_FreeMusic;
    LoadWAV_RW = &::Mix_LoadWAV_RW;
    FreeChunk = &::Mix_FreeChunk;
    PlayMusic = &::Mix_PlayMusic;
    HaltMusic = &::Mix_HaltMusic;
    PauseMusic = &::Mix_PauseMusic;
    ResumeMusic = &::Mix_ResumeMusic;
    PlayingMusic = &::Mix_PlayingMusic;
    PausedMusic = &::Mix_PausedMusic;
    VolumeMusic = &::Mix_VolumeMusic;
    PlayChannelTimed = &::Mix_PlayChannelTimed;
    HaltChannel = &::Mix_HaltChannel;
    Volume = &::Mix_Volume;
    SetPanning = &::Mix_SetPanning;
    Pause = &::Mix_Pause;
    Resume = &::Mix_Resume;
    (void)error;
    return true;
#else
    void* so = SDL_LoadObject(kLibrary);
    if (!so) {
        error = std::string("cannot load ") + kLibrary + ": " + SDL_GetError();
        return false;
    }
    // The && chain stops at the first missing function, so `error` names that one and no later
    // lookup overwrites it.
    const bool ok = resolve(so, "Mix_Init", Init, error) && resolve(so, "Mix_Quit", Quit, error) &&
                    resolve(so, "Mix_OpenAudio", OpenAudio, error) &&
                    resolve(so, "Mix_CloseAudio", CloseAudio, error) &&
                    resolve(so, "Mix_AllocateChannels", AllocateChannels, error) &&
                    resolve(so, "Mix_LoadMUS", LoadMUS, error) &&
                    resolve(so, "Mix_FreeMusic", FreeMusic, error) &&
                    resolve(so, "Mix_LoadWAV_RW", LoadWAV_RW, error) &&
                    resolve(so, "Mix_FreeChunk", FreeChunk, error) &&
                    resolve(so, "Mix_PlayMusic", PlayMusic, error) &&
                    resolve(so, "Mix_HaltMusic", HaltMusic, error) &&
                    resolve(so, "Mix_PauseMusic", PauseMusic, error) &&
                    resolve(so, "Mix_ResumeMusic", ResumeMusic, error) &&
                    resolve(so, "Mix_PlayingMusic", PlayingMusic, error) &&
                    resolve(so, "Mix_PausedMusic", PausedMusic, error) &&
                    resolve(so, "Mix_VolumeMusic", VolumeMusic, error) &&
                    resolve(so, "Mix_PlayChannelTimed", PlayChannelTimed, error) &&
                    resolve(so, "Mix_HaltChannel", HaltChannel, error) &&
                    resolve(so, "Mix_Volume", Volume, error) &&
                    resolve(so, "Mix_SetPanning", SetPanning, error) &&
                    resolve(so, "Mix_Pause", Pause, error) &&
                    resolve(so, "Mix_Resume", Resume, error);
    // After unloading, pointers already filled in no longer lead anywhere valid; get() returns
    // null in this case, so they are not handed out. On success the handle is deliberately not
    // closed, since the pointers need the library mapped.
    if (!ok) SDL_UnloadObject(so);
    return ok;
#endif
}

} // namespace moth
