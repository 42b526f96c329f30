// What keys and a game controller do in Velmoth, for every host: the direction keys press the
// on-screen left, down and right buttons (held, they press again at the pace the game takes
// them), the pause key pauses and resumes, answers No or goes back, and on the menus the arrows
// walk a focus mark over the buttons, Enter presses, PageUp/PageDown (and Left/Right at a row's
// end) turn the stage pages. A mouse or finger held on a direction button repeats the same way.
// Everything goes through the one tap path, so the game's own rules apply to every press.
#pragma once

#include <array>
#include <string>

#include "engine/base/Types.h"
#include "engine/core/Director.h"
#include "engine/core/Key.h"
#include "engine/widgets/MenuFocus.h"

namespace moth {
class TapPath;
} // namespace moth

class KeyControls {
public:
    // Draws its focus mark through the director's overlay while it lives.
    KeyControls(moth::Director& director, moth::TapPath& taps);
    ~KeyControls();
    KeyControls(const KeyControls&) = delete;
    KeyControls& operator=(const KeyControls&) = delete;

    // `now` is the host's clock in seconds (the same one afterStep gets).
    void keyDown(moth::Key key, double now);
    void keyUp(moth::Key key);
    // A touch of the mouse or a finger, in design points. False when it is taken here (the
    // release of a touch that became a held direction press) and must not reach the game.
    bool touch(moth::TouchPhase phase, moth::Vec2 point, double now);
    // Call after every step, after the tap path's: held presses repeat from here.
    void afterStep(double now);

    // The normal frame of the button a direction key presses ("" for other keys).
    static const char* directionFrame(moth::Key key);
    // The buttons the pause key presses, first shown first: No on a dialog, the way back out
    // of a pause, a return button, then the pause buttons themselves.
    static const std::array<const char*, 8>& pauseFrames();

    // Seconds a key or touch is held before its press repeats.
    static constexpr double kHoldDelay = 0.25;

    const moth::MenuFocus& focus() const { return focus_; }

private:
    void pressPause();
    void navigate(moth::Key key);
    // The direction button under a design point, if one is shown there.
    moth::Key directionAt(moth::Vec2 point, bool& found) const;

    struct Hold {
        bool held = false;
        double since = 0;
    };
    moth::Director& director_;
    moth::TapPath& taps_;
    moth::MenuFocus focus_;
    std::array<Hold, moth::kKeyCount> keys_{};
    // A touch held on a direction button: pressed once the hold delay passed, then repeated;
    // its own release is then taken here.
    bool touchTracking_ = false, touchRepeating_ = false;
    moth::Key touchKey_ = moth::Key::Down;
    double touchSince_ = 0;
    moth::Vec2 touchPoint_;
};
