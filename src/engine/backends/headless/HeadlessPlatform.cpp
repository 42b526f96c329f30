// The headless recorders: audio and commands become log lines that tests and logs read.
#include "engine/backends/headless/HeadlessPlatform.h"

#include <algorithm>
#include <cstdio>

namespace moth {

namespace {

// Records audio calls as text lines in one shared log and keeps just enough player state to answer
// whether music is playing. The music calls move the playing and paused flags as they log, while
// effects only leave a line, which effects() later parses back into file names. The volume line is
// written with %g, so 0.3f reads "0.3" and 1.f reads "1".
std::string formatVolume(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

} // namespace

void RecordingAudio::preloadMusic(const std::string& f) {
    log.push_back("preload-music " + f);
}

void RecordingAudio::preloadEffect(const std::string& f) {
    log.push_back("preload-effect " + f);
}

void RecordingAudio::playMusic(const std::string& f, bool loop) {
    log.push_back("music-play " + f + (loop ? " loop" : ""));
    playing_ = true;
    paused_ = false;
    loaded_ = true;
}

// Clearing the paused flag too is what makes a later resumeMusic() only log.
void RecordingAudio::stopMusic() {
    log.push_back("music-stop");
    playing_ = false;
    paused_ = false;
}

void RecordingAudio::pauseMusic() {
    log.push_back("music-pause");
    // A pause with nothing playing is logged but leaves the flags alone, so a resume cannot start
    // music from it.
    if (playing_) {
        playing_ = false;
        paused_ = true;
    }
}

void RecordingAudio::resumeMusic() {
    log.push_back("music-resume");
    // Only paused music comes back; a stopped track stays stopped, as on a real player.
    if (paused_ && loaded_) {
        playing_ = true;
        paused_ = false;
    }
}

void RecordingAudio::setMusicVolume(float v) {
    // Clamped before logging, so a request for 1.5 is recorded as "music-volume 1".
    volume_ = std::clamp(v, 0.f, 1.f);
    log.push_back("music-volume " + formatVolume(volume_));
}

void RecordingAudio::playEffect(const std::string& f, bool loop, float pitch, float, float gain) {
    // The pitch and the gain are written when they are not the plain ones, so a test can
    // hear them.
    log.push_back("effect " + f + (loop ? " loop" : "") +
                  (pitch == 1.f ? std::string() : " pitch " + formatVolume(pitch)) +
                  (gain == 1.f ? std::string() : " gain " + formatVolume(gain)));
}

void RecordingAudio::pauseAllEffects() {
    log.push_back("effects-pause");
}

void RecordingAudio::resumeAllEffects() {
    log.push_back("effects-resume");
}

std::vector<std::string> RecordingAudio::effects() const {
    std::vector<std::string> out;
    const std::string prefix = "effect ";
    for (const auto& line : log) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        std::string name = line.substr(prefix.size());
        if (const std::size_t gain = name.find(" gain "); gain != std::string::npos)
            name.resize(gain);
        if (const std::size_t pitch = name.find(" pitch "); pitch != std::string::npos)
            name.resize(pitch);
        if (name.size() > 5 && name.compare(name.size() - 5, 5, " loop") == 0)
            name.resize(name.size() - 5);
        out.push_back(name);
    }
    return out;
}

std::vector<std::string> RecordingCommands::texts() const {
    std::vector<std::string> out;
    out.reserve(sent.size());
    for (const auto& [text, title] : sent) out.push_back(text);
    return out;
}

} // namespace moth
