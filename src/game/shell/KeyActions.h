// Which of the game's buttons answer a key's action when the screen does not answer it
// itself: the direction buttons of play, and the ways back, No and pause of every screen.
#pragma once

#include <vector>

#include "engine/core/InputAction.h"

class KeyActions {
public:
    // In order: a Back or Pause key presses the first of its rows that is shown.
    static const std::vector<moth::ActionButton>& buttons();
    // Hands them to the director (at start-up).
    static void install();
};
