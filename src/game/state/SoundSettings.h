// The sound settings as the store keeps them: the switch that mutes everything ("SoundKey",
// shared by both games) and a level each for the music and the effects, under keys of their own.
#pragma once

// Off, low, medium, high; a store holding anything else reads as the nearest level.
enum class SoundLevel { Off, Low, Medium, High };
constexpr int kSoundLevelCount = 4;

class SoundSettings {
public:
    static constexpr const char* kSwitchKey = "SoundKey";
    static constexpr const char* kMusicLevelKey = "MusicVolumeKey";
    static constexpr const char* kEffectsLevelKey = "EffectsVolumeKey";

    static bool soundOn();
    static void setSoundOn(bool on);
    // A key never written reads as High, so an old save sounds as it always did.
    static SoundLevel musicLevel();
    static void setMusicLevel(SoundLevel level);
    static SoundLevel effectsLevel();
    static void setEffectsLevel(SoundLevel level);

    // The gain a level plays at, 0 for Off up to 1 for High.
    static float gainOf(SoundLevel level);
    // The next level up, High wrapping round to Off (a button steps through them).
    static SoundLevel next(SoundLevel level);
    // "Off", "Low", "Medium", "High".
    static const char* nameOf(SoundLevel level);
};
