// An audio player that writes every call to a log, one line each ("music-play bgm.mp3 loop",
// "effect se_select.mp3", "music-pause", ...), then hands it to the real player.
#pragma once

#include <fstream>
#include <string>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/platform/Audio.h"

class LoggingAudio : public moth::Audio {
public:
    explicit LoggingAudio(moth::Audio& inner) : inner_(inner) {}
    // Appends to `path`; false with a reason when it cannot be opened.
    bool open(const std::string& path, std::string& error);

    void preloadMusic(const std::string& f) override;
    void preloadEffect(const std::string& f) override;
    void playMusic(const std::string& f, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return inner_.isMusicPlaying(); }
    void setMusicVolume(float v) override;
    float musicVolume() const override { return inner_.musicVolume(); }
    void playEffect(const std::string& f, bool loop, float pitch, float pan, float gain) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

private:
    void writeRecorded();
    moth::Audio& inner_;
    moth::RecordingAudio recorder_; // formats the lines
    std::ofstream log_;
};
