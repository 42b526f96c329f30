// Button names and words.
#include "engine/backends/sdl/ButtonKey.h"

namespace moth {

// Maps each button to its frame name and its script word, and maps a word back to its button. The
// reverse lookup compares against buttonKeyWord(), so the words are spelled in one place.
const char* buttonFrameName(ButtonKey key) {
    switch (key) {
    case ButtonKey::Left:
        return "btnLeft_OFF";
    case ButtonKey::Down:
        return "btnDown_OFF";
    case ButtonKey::Right:
        return "btnRight_OFF";
    case ButtonKey::Pause:
        return "btnPause_OFF";
    }
    return "";
}

const char* buttonKeyWord(ButtonKey key) {
    switch (key) {
    case ButtonKey::Left:
        return "left";
    case ButtonKey::Down:
        return "down";
    case ButtonKey::Right:
        return "right";
    case ButtonKey::Pause:
        return "pause";
    }
    return "";
}

// Matches exactly, including case; `key` is left untouched when false is returned. A new button
// must also join this list.
bool buttonKeyFromWord(const std::string& word, ButtonKey& key) {
    for (ButtonKey k : {ButtonKey::Left, ButtonKey::Down, ButtonKey::Right, ButtonKey::Pause}) {
        if (word == buttonKeyWord(k)) {
            key = k;
            return true;
        }
    }
    return false;
}

} // namespace moth
