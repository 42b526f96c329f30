// Every cue reads the sound switch and the levels at the moment it plays, so a change on the
// title or the options screen holds at once.
#include "shell/SoundController.h"

#include <string>

#include "engine/core/Engine.h"
#include "state/GameSettings.h"
#include "state/SoundSettings.h"

namespace {
constexpr const char* kSelect = "se_select.mp3";
// The track last started, until it is stopped.
std::string startedMusic;

// Through the settings, whose first use writes the first-start switch.
bool soundOn() {
    return GameSettings::sharedSettings()->getSound();
}
moth::Audio& audio() {
    return moth::engine().audio();
}
void effect(const char* file, float pitch = 1.f) {
    const SoundLevel level = SoundSettings::effectsLevel();
    // Tests only the level; callers check the sound switch first.
    if (level == SoundLevel::Off) return;
    audio().playEffect(file, false, pitch, 0.f, SoundSettings::gainOf(level));
}
} // namespace

void SoundController::playEffect(const char* file) {
    if (soundOn()) effect(file);
}

void SoundController::playEffect(const char* file, float pitch) {
    if (soundOn()) effect(file, pitch);
}

void SoundController::playMusic(const char* file) {
    if (!soundOn()) return;
    audio().playMusic(file, true);
    // Recorded only when the track was really started, so continueMusic never matches one that the
    // switch kept silent.
    startedMusic = file;
}

void SoundController::continueMusic(const char* file) {
    // The same track still playing runs on without a restart; otherwise playMusic starts it and
    // checks the switch again.
    if (soundOn() && startedMusic == file && audio().isMusicPlaying()) return;
    playMusic(file);
}

void SoundController::selectTapped() {
    playEffect(kSelect);
}

void SoundController::pauseAll() {
    if (!soundOn()) return;
    if (audio().isMusicPlaying()) audio().pauseMusic();
    audio().pauseAllEffects();
}

void SoundController::resumeAll() {
    if (!soundOn()) return;
    audio().resumeMusic();
    audio().resumeAllEffects();
}

void SoundController::stopMusic() {
    if (!soundOn()) return;
    audio().stopMusic();
    // With the name cleared, the next continueMusic starts its track even if it is the same one.
    startedMusic.clear();
}

void SoundController::stopTapped() {
    if (!soundOn()) return;
    pauseAll();
    // Played after pauseAll, which would otherwise pause the tap sound along with the other
    // effects.
    effect(kSelect);
}

void SoundController::returnNoTapped() {
    if (!soundOn()) return;
    resumeAll();
    effect(kSelect);
}

void SoundController::returnYesTapped() {
    if (!soundOn()) return;
    audio().stopMusic();
    // Forgets the track as stopMusic does, but the switch is already checked and the tap still has
    // to sound.
    startedMusic.clear();
    effect(kSelect);
}

void SoundController::applyMusicLevel() {
    audio().setMusicVolume(kFullMusicVolume * SoundSettings::gainOf(SoundSettings::musicLevel()));
}

void SoundController::resumeMusic() {
    if (soundOn()) audio().resumeMusic();
}

void SoundController::resumeEffects() {
    // Ignores the switch, so effects paused before the sound was turned off can still be released.
    audio().resumeAllEffects();
}

bool SoundController::pauseForBackground() {
    const bool playing = audio().isMusicPlaying();
    if (playing) audio().pauseMusic();
    // True only if this call paused a track. AppDelegate keeps the answer of the first call and
    // uses it to decide whether music resumes behind a pause.
    return playing;
}

void SoundController::resumeFromBackground() {
    audio().resumeMusic();
}
