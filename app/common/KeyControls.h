// What keys and a game controller do, for every host: each key is an action, offered first to
// the running screen; one it does not answer presses the button the game names for it (the
// direction buttons of play, held keys pressing again at the pace the game takes them; the
// pause and the ways back), and on the menus the arrows walk a focus mark over the buttons,
// Confirm presses, the page keys (and Left/Right at a row's end) turn the pages. A mouse or
// finger held on a direction button repeats the same way. Every press goes through the one tap
// path, so the game's own rules apply to it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/core/Director.h"
#include "engine/core/InputAction.h"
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

    // What a key asks for.
    static moth::InputAction actionOf(moth::Key key);

    // Seconds a key or touch is held before its press repeats.
    static constexpr double kHoldDelay = 0.25;
    // Seconds between the repeats of a held key the screen answers itself.
    static constexpr double kRepeatPeriod = 0.12;

    const moth::MenuFocus& focus() const { return focus_; }

private:
    // Presses the button the game names for the action; false when none is shown.
    bool pressButtonFor(moth::InputAction action);
    // A direction button of play is shown: the arrows are its, not the focus's.
    bool directionButtonsShown() const;
    void navigate(moth::Key key);
    // The direction button under a design point, if one is shown there.
    moth::Key directionAt(moth::Vec2 point, bool& found) const;

    struct Hold {
        bool held = false;
        bool byScreen = false; // the screen answered it: it repeats to the screen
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
