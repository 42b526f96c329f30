// Every cue reads the sound switch ("SoundKey") at the moment it plays.
#include "shell/SoundController.h"

#include "engine/core/Engine.h"
#include "state/GameSettings.h"

namespace {
// Passes cues and music to the engine's audio, or does nothing while the sound setting is off.
// stopTapped() pauses what is playing, and returnNoTapped() sets it going again. returnYesTapped()
// ends the music instead.
constexpr const char* kSelect = "se_select.mp3";

bool soundOn() {
    return GameSettings::sharedSettings()->getSound();
}
moth::Audio& audio() {
    return moth::engine().audio();
}
} // namespace

void SoundController::playEffect(const char* file) {
    if (soundOn()) audio().playEffect(file, false, 1.f, 0.f, 1.f);
}

void SoundController::playMusic(const char* file) {
    if (soundOn()) audio().playMusic(file, true);
}

void SoundController::selectTapped() {
    playEffect(kSelect);
}

void SoundController::stopTapped() {
    if (!soundOn()) return;
    if (audio().isMusicPlaying()) audio().pauseMusic();
    audio().pauseAllEffects();
    // Played after the pause, since pausing all effects would also hold a cue that had already
    // started.
    audio().playEffect(kSelect, false, 1.f, 0.f, 1.f);
}

void SoundController::returnNoTapped() {
    if (!soundOn()) return;
    audio().resumeMusic();
    audio().resumeAllEffects();
    audio().playEffect(kSelect, false, 1.f, 0.f, 1.f);
}

void SoundController::returnYesTapped() {
    if (!soundOn()) return;
    audio().stopMusic();
    audio().playEffect(kSelect, false, 1.f, 0.f, 1.f);
}
