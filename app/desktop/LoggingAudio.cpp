// Audio calls to log lines.
#include "LoggingAudio.h"

#include <algorithm>
#include <cstdio>

bool LoggingAudio::open(const std::string& path, std::string& error) {
    log_.open(path, std::ios::app | std::ios::binary);
    if (!log_) error = "cannot open the audio log " + path;
    return bool(log_);
}

void LoggingAudio::write(const std::string& line) {
    if (!log_) return;
    log_ << line << '\n';
    log_.flush();
}

void LoggingAudio::preloadMusic(const std::string& f) {
    write("preload-music " + f);
    inner_.preloadMusic(f);
}

void LoggingAudio::preloadEffect(const std::string& f) {
    write("preload-effect " + f);
    inner_.preloadEffect(f);
}

void LoggingAudio::playMusic(const std::string& f, bool loop) {
    write("music-play " + f + (loop ? " loop" : ""));
    inner_.playMusic(f, loop);
}

void LoggingAudio::stopMusic() {
    write("music-stop");
    inner_.stopMusic();
}

void LoggingAudio::pauseMusic() {
    write("music-pause");
    inner_.pauseMusic();
}

void LoggingAudio::resumeMusic() {
    write("music-resume");
    inner_.resumeMusic();
}

void LoggingAudio::setMusicVolume(float v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "music-volume %g", double(std::clamp(v, 0.f, 1.f)));
    write(buf);
    inner_.setMusicVolume(v);
}

void LoggingAudio::playEffect(const std::string& f, bool loop, float pitch, float pan, float gain) {
    write("effect " + f + (loop ? " loop" : ""));
    inner_.playEffect(f, loop, pitch, pan, gain);
}

void LoggingAudio::pauseAllEffects() {
    write("effects-pause");
    inner_.pauseAllEffects();
}

void LoggingAudio::resumeAllEffects() {
    write("effects-resume");
    inner_.resumeAllEffects();
}
