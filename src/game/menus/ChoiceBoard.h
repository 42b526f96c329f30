// The boards that ask before going on (return to the title, the next stage's goals and stars,
// no lives left): a frame centred on a point, hidden until asked for, with a row of two buttons.
#pragma once

#include <memory>
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"

class ChoiceBoard {
public:
    struct Button {
        std::string name; // frames "<name>_OFF" and "<name>_ON"
        moth::MenuItem::Callback tapped;
    };
    // The row of buttons: their scale, the gap between them and the row's centre in the
    // board's own coordinates.
    struct Row {
        float scale = 1.f;
        float padding = 40.f;
        moth::Vec2 at;
    };

    // A hidden board of this frame centred on `centre`.
    static std::unique_ptr<moth::Sprite> hidden(const std::string& frame, moth::Vec2 centre);
    // The same with its two buttons already on it.
    static std::unique_ptr<moth::Sprite> create(const std::string& frame, moth::Vec2 centre,
                                                Button first, Button second, const Row& row);
    // Adds the row of two buttons to a board built otherwise.
    static moth::Menu* addButtons(moth::Node* board, Button first, Button second, const Row& row);
};
