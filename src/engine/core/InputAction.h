// What a key or pad button asks of the game, whatever key it was: the host maps keys onto
// these, the running screen answers them, and a button can be named to answer one for it.
#pragma once

#include <string>
#include <vector>

namespace moth {

enum class InputAction { Left, Right, Up, Down, Confirm, Back, Pause, PageUp, PageDown };

// A button that answers an action when no screen takes it: the shown, touchable button whose
// normal frame is `frame` is pressed. Earlier rows win over later ones of the same action.
struct ActionButton {
    InputAction action;
    std::string frame;
};

} // namespace moth
