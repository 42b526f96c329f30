// The SDL backend's audio player on SDL2_mixer: one music channel (MP3, looping or once),
// effects on mixer channels, preloading, pause/resume of all effects, music volume.
// Without an audio device (none present, --mute, headless) every call keeps the player's
// state (what plays, what is paused, the volume) and makes no sound, so the game goes on.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/platform/Audio.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace moth {
class MixerLibrary;
}

namespace moth {

class SdlAudio : public Audio {
public:
    // Turns a file name ("bgm.mp3") into a full path; empty when there is no such file.
    using Resolver = std::function<std::string(const std::string&)>;

    // Opens the default audio device when `openDevice`; when that fails the player is silent.
    SdlAudio(Resolver resolve, bool openDevice);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool hasDevice() const { return device_; }

    void preloadMusic(const std::string& file) override;
    void preloadEffect(const std::string& file) override;
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    float musicVolume() const override { return volume_; }
    void playEffect(const std::string& file, bool loop, float pitch, float pan,
                    float gain) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

    // Sounds asked for while still streaming in (the browser page) are loaded here, one a
    // call so no frame decodes them all; music asked to play meanwhile starts once it is in.
    void takeArrivals();
    std::size_t soundsWaiting() const { return waiting_.size(); }

private:
    struct Waiting {
        std::string file;
        bool music = false;
    };
    bool stillArriving(const std::string& file, bool music);
    _Mix_Music* music(const std::string& file);
    Mix_Chunk* chunk(const std::string& file);
    std::string resolve(const std::string& file);

    Resolver resolve_;
    const MixerLibrary* mix_ = nullptr; // set once a device is asked for
    bool device_ = false;
    bool playing_ = false, paused_ = false; // the state kept without a device
    float volume_ = 1.f;
    std::unordered_map<std::string, _Mix_Music*> music_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> reported_;
    std::vector<Waiting> waiting_;
    std::optional<std::pair<std::string, bool>> musicToStart_; // file, loop
};

} // namespace moth
