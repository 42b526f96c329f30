// The buttons behind the keys, by their frames.
#include "shell/KeyActions.h"

#include "engine/core/Engine.h"

using moth::InputAction;

const std::vector<moth::ActionButton>& KeyActions::buttons() {
    static const std::vector<moth::ActionButton> rows = {
        {InputAction::Left, "btnLeft_OFF"},
        {InputAction::Right, "btnRight_OFF"},
        {InputAction::Down, "btnDown_OFF"},
        // A dialog's answer comes before anything behind it.
        {InputAction::Back, "btnNo_OFF"},        // a Yes/No board: No
        {InputAction::Back, "findbtnNo_OFF"},    // the word-find quit dialog: back to the game
        {InputAction::Back, "btnOK_OFF"},        // a notice: OK
        {InputAction::Back, "findhelp00"},       // the word-find help board: closes it
        {InputAction::Back, "btnBack_OFF"},      // the pause dialog: resume; the shop: back
        {InputAction::Back, "btnReturn_OFF"},    // the arcade mode select: back to the title
        {InputAction::Pause, "findbtnHome_OFF"}, // word-find play: its pause
        {InputAction::Pause, "btnPause_OFF"},    // play: pause
        {InputAction::Back, "btnHome_OFF"},      // the stage select: back to the title
    };
    return rows;
}

void KeyActions::install() {
    moth::engine().director().setActionButtons(buttons());
}
