// The word-find game's sounds and music, each behind the shared sound switch as the word-find
// settings read it.
#pragma once

class FindGameSound {
public:
    static void playEffect(const char* file);
    static void playMusic(const char* file);
    // Pause music if it plays and pause all effects (a dialog opens).
    static void pauseAll();
    // Resume music and effects (a dialog closes).
    static void resumeAll();
    static void stopMusic();
};
