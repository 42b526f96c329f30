// The word-find game's names for its sounds: the same facade as the digging game's, so both
// obey one switch and one pair of levels.
#pragma once

#include "shell/SoundController.h"

class FindGameSound {
public:
    static void playEffect(const char* file) { SoundController::playEffect(file); }
    static void playMusic(const char* file) { SoundController::playMusic(file); }
    // Pause music if it plays and pause all effects (a dialog opens).
    static void pauseAll() { SoundController::pauseAll(); }
    // Resume music and effects (a dialog closes).
    static void resumeAll() { SoundController::resumeAll(); }
    static void stopMusic() { SoundController::stopMusic(); }
};
