// The keys of a keyboard or a game controller, by what they mean rather than where they are:
// each backend maps its physical keys and pad buttons onto these, the host decides what they do.
#pragma once

namespace moth {

// Pause stops play (P, a pad's Start); Back answers No or leaves (Escape, a phone's back, B).
// NextButton and PreviousButton walk the screen's buttons in reading order (Tab, Shift+Tab, a
// pad's Y), for screens whose arrows belong to the game, as the word-find's grid.
enum class Key {
    Left,
    Right,
    Up,
    Down,
    Accept,
    Pause,
    PageUp,
    PageDown,
    Back,
    NextButton,
    PreviousButton
};
constexpr int kKeyCount = 11;

} // namespace moth
