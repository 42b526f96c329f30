// The one way the game makes a sound: the button cue, the pause, resume and leave steps, the
// effects and the music of both games, all behind the sound switch and at the chosen levels.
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
    // Plays an effect once at pitch 1, pan 0 and the effects level's gain when sound is on
    // (at level Off nothing plays).
    static void playEffect(const char* file);
    // The same at another pitch (1: as recorded).
    static void playEffect(const char* file, float pitch);
    // Starts a looping track when sound is on (replacing what plays).
    static void playMusic(const char* file);
    // The same, unless that track is already playing: a screen that shares its music with the
    // one before (the title again in the other language) lets it play on.
    static void continueMusic(const char* file);
    // Pause music if it plays and pause all effects (a dialog opens), when sound is on.
    static void pauseAll();
    // Resume music and effects (a dialog closes), when sound is on.
    static void resumeAll();
    // Stops the music when sound is on.
    static void stopMusic();
    // Resumes the music when sound is on.
    static void resumeMusic();
    // Resumes the paused effects whatever the switch says (a pause's way back).
    static void resumeEffects();
    // The app leaves the screen: pauses a playing track whatever the switch says and tells
    // whether one was playing; coming back resumes it.
    static bool pauseForBackground();
    static void resumeFromBackground();
    // Gives the audio player the music level now stored; call at start-up and on a change.
    static void applyMusicLevel();
    // The music's volume at its highest level.
    static constexpr float kFullMusicVolume = 0.3f;
};
