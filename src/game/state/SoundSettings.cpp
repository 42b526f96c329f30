// The sound switch and the two levels, read from the store at every call.
#include "state/SoundSettings.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/resources/Store.h"

namespace {

moth::Store& store() {
    return moth::engine().store();
}

// Asks has() first so that an absent key is told apart from a stored 0, which means Off. The clamp
// keeps the cast on a real enumerator: a stored 7 reads as 3 (High), -2 as 0 (Off).
SoundLevel readLevel(const char* key) {
    moth::Store& s = store();
    if (!s.has(key)) return SoundLevel::High;
    return SoundLevel(std::clamp(s.getInt(key), 0, kSoundLevelCount - 1));
}

// Stores the enumerator's position, so reordering SoundLevel would change what existing saves
// mean.
void writeLevel(const char* key, SoundLevel level) {
    store().setInt(key, int(level));
    store().flush();
}

} // namespace

bool SoundSettings::soundOn() {
    return store().getBool(kSwitchKey);
}

// Leaves both level keys untouched, so switching back on finds the earlier levels.
void SoundSettings::setSoundOn(bool on) {
    store().setBool(kSwitchKey, on);
    store().flush();
}

SoundLevel SoundSettings::musicLevel() {
    return readLevel(kMusicLevelKey);
}

void SoundSettings::setMusicLevel(SoundLevel level) {
    writeLevel(kMusicLevelKey, level);
}

SoundLevel SoundSettings::effectsLevel() {
    return readLevel(kEffectsLevelKey);
}

void SoundSettings::setEffectsLevel(SoundLevel level) {
    writeLevel(kEffectsLevelKey, level);
}

// Looks at the level alone; the mute switch has to be checked separately through soundOn().
float SoundSettings::gainOf(SoundLevel level) {
    switch (level) {
    case SoundLevel::Off:
        return 0.f;
    case SoundLevel::Low:
        return 0.25f;
    case SoundLevel::Medium:
        return 0.5f;
    case SoundLevel::High:
        break;
    }
    return 1.f;
}

SoundLevel SoundSettings::next(SoundLevel level) {
    // High is 3, so (3 + 1) % 4 gives 0, Off.
    return SoundLevel((int(level) + 1) % kSoundLevelCount);
}

const char* SoundSettings::nameOf(SoundLevel level) {
    switch (level) {
    case SoundLevel::Off:
        return "Off";
    case SoundLevel::Low:
        return "Low";
    case SoundLevel::Medium:
        return "Medium";
    case SoundLevel::High:
        break;
    }
    return "High";
}
