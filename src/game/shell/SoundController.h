// The button cue and the pause, resume and leave steps, all behind the sound switch.
#pragma once

class SoundController {
public:
    // "se_select.mp3" when sound is on.
    static void selectTapped();
    // Pause music if playing, pause effects, cue.
    static void stopTapped();
    // Resume music and effects, cue.
    static void returnNoTapped();
    // Stop music (kept loaded), cue.
    static void returnYesTapped();
    // Plays an effect once at pitch 1, pan 0, gain 1 when sound is on.
    static void playEffect(const char* file);
    // Starts a looping track when sound is on (replacing what plays).
    static void playMusic(const char* file);
};
