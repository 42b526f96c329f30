// Audio calls to log lines. The lines come from the headless recorder, so a desktop audio log
// and a headless test speak exactly the same format.
#include "LoggingAudio.h"

// Passes audio calls on to the real player after logging them. Calls that change the sound share
// one order: recorder_ turns the call into text, writeRecorded() moves that text to the log, and
// inner_ then gets the same arguments. The queries go straight to inner_ and leave no line.
bool LoggingAudio::open(const std::string& path, std::string& error) {
    log_.open(path, std::ios::app | std::ios::binary);
    if (!log_) error = "cannot open the audio log " + path;
    return bool(log_);
}

void LoggingAudio::writeRecorded() {
    if (log_) {
        for (const std::string& line : recorder_.log) log_ << line << '\n';
        // Flushed before the real player acts, so the line is already out if that call never
        // returns.
        log_.flush();
    }
    // Cleared even when nothing was written; otherwise old lines would pile up and be logged again
    // with the next call.
    recorder_.clear();
}

void LoggingAudio::preloadMusic(const std::string& f) {
    recorder_.preloadMusic(f);
    writeRecorded();
    inner_.preloadMusic(f);
}

void LoggingAudio::preloadEffect(const std::string& f) {
    recorder_.preloadEffect(f);
    writeRecorded();
    inner_.preloadEffect(f);
}

void LoggingAudio::playMusic(const std::string& f, bool loop) {
    recorder_.playMusic(f, loop);
    writeRecorded();
    inner_.playMusic(f, loop);
}

void LoggingAudio::stopMusic() {
    recorder_.stopMusic();
    writeRecorded();
    inner_.stopMusic();
}

void LoggingAudio::pauseMusic() {
    recorder_.pauseMusic();
    writeRecorded();
    inner_.pauseMusic();
}

void LoggingAudio::resumeMusic() {
    recorder_.resumeMusic();
    writeRecorded();
    inner_.resumeMusic();
}

void LoggingAudio::setMusicVolume(float v) {
    recorder_.setMusicVolume(v);
    writeRecorded();
    inner_.setMusicVolume(v);
}

// Pitch, pan and gain reach the real player unchanged; the recorder only formats them.
void LoggingAudio::playEffect(const std::string& f, bool loop, float pitch, float pan, float gain) {
    recorder_.playEffect(f, loop, pitch, pan, gain);
    writeRecorded();
    inner_.playEffect(f, loop, pitch, pan, gain);
}

void LoggingAudio::pauseAllEffects() {
    recorder_.pauseAllEffects();
    writeRecorded();
    inner_.pauseAllEffects();
}

void LoggingAudio::resumeAllEffects() {
    recorder_.resumeAllEffects();
    writeRecorded();
    inner_.resumeAllEffects();
}
