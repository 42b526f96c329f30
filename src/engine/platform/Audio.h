// The audio player the game sees: one music channel and fire-and-forget effects.
#pragma once

#include <string>

namespace moth {

class Audio {
public:
    virtual ~Audio() = default;

    virtual void preloadMusic(const std::string& file) = 0;
    virtual void preloadEffect(const std::string& file) = 0;

    // Starting a track replaces whatever music was playing.
    virtual void playMusic(const std::string& file, bool loop) = 0;
    // Stops the music; the track stays loaded.
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual float musicVolume() const = 0;

    virtual void playEffect(const std::string& file, bool loop = false, float pitch = 1.f,
                            float pan = 0.f, float gain = 1.f) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
};

} // namespace moth
