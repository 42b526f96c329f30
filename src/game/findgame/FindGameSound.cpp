// Every call reads the switch at the moment it plays, so a change on the title holds at once.
#include "findgame/FindGameSound.h"

#include "engine/core/Engine.h"
#include "findgame/FindGameSettings.h"

namespace {
moth::Audio& audio() {
    return moth::engine().audio();
}
} // namespace

void FindGameSound::playEffect(const char* file) {
    if (FindGameSettings::getSound()) audio().playEffect(file, false, 1.f, 0.f, 1.f);
}

void FindGameSound::playMusic(const char* file) {
    if (FindGameSettings::getSound()) audio().playMusic(file, true);
}

void FindGameSound::pauseAll() {
    if (!FindGameSettings::getSound()) return;
    if (audio().isMusicPlaying()) audio().pauseMusic();
    audio().pauseAllEffects();
}

void FindGameSound::resumeAll() {
    if (!FindGameSettings::getSound()) return;
    audio().resumeMusic();
    audio().resumeAllEffects();
}

void FindGameSound::stopMusic() {
    if (FindGameSettings::getSound()) audio().stopMusic();
}
