// The two-button boards of the stage select and the story result.
#include "menus/ChoiceBoard.h"

#include "menus/MenuButton.h"

// Builds modal boards in steps: the bare frame first, then a row of two buttons, which can also go
// onto a board made elsewhere. A new board stays invisible until its owner shows it.
std::unique_ptr<moth::Sprite> ChoiceBoard::hidden(const std::string& frame, moth::Vec2 centre) {
    auto board = moth::Sprite::createWithFrame(frame);
    board->setPosition(centre);
    board->setVisible(false);
    board->setModal(true); // while it asks, nothing behind it can be pressed
    return board;
}

std::unique_ptr<moth::Sprite> ChoiceBoard::create(const std::string& frame, moth::Vec2 centre,
                                                  Button first, Button second, const Row& row) {
    auto board = hidden(frame, centre);
    addButtons(board.get(), std::move(first), std::move(second), row);
    return board;
}

moth::Menu* ChoiceBoard::addButtons(moth::Node* board, Button first, Button second,
                                    const Row& row) {
    auto menu = moth::Menu::create(menuButton(first.name, std::move(first.tapped), row.scale),
                                   menuButton(second.name, std::move(second.tapped), row.scale));
    menu->alignItemsHorizontallyWithPadding(row.padding);
    menu->setPosition(row.at);
    // The board owns the menu from here on, so the pointer returned is good only while the board
    // keeps that child.
    return board->addChild(std::move(menu));
}
