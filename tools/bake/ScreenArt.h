// Full-screen pictures (320 x 480 points) and the boards and dialogs laid over them. Boards that
// the game fills with labels leave room where those labels go.
#pragma once

#include "Sheet.h"

namespace bake {

class ScreenArt {
public:
    static void addBackgrounds(Sheet& sheet); // play backgrounds
    static void addBoards(Sheet& sheet);      // result and stage boards, dialogs
    static void addMenus(Sheet& sheet);       // title, title_string, menu_back
    static void addShop(Sheet& sheet);        // shop picture and its dialogs
    static void addFindScreens(Sheet& sheet); // word-find backgrounds, boards, stamps

    // An underground scene: layered strata, stones and roots, lit by depth-coloured light.
    // `height`: the picture's height in points (0: the 480-point window).
    static void underground(Canvas& c, const Rgb& top, const Rgb& bottom, unsigned seed,
                            int height = 0);
    // A dialog: a wooden panel with a heading and an optional message.
    static void dialog(Canvas& c, int w, int h, const std::string& heading,
                       const std::string& message);
    static void logo(Canvas& c, double cx, double cy, double size);
};

} // namespace bake
