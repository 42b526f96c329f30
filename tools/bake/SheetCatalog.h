// The 14 sprite sheets in the order the game registers them, and which pictures each holds;
// with their Japanese parts.
#pragma once

#include <string>
#include <vector>

#include "Sheet.h"
#include "WordLists.h"

namespace bake {

class SheetCatalog {
public:
    static std::vector<Sheet> build(const WordLists& words);
    // Every frame name must live in exactly one sheet; names any that do not.
    static std::string duplicates(const std::vector<Sheet>& sheets);
    // Gives every frame that shows words of the text table a Japanese twin "<frame>~ja" in its
    // sheet, drawn in Japanese. Names every text a frame shows in English that the table has
    // no Japanese for (names and signs aside); empty when there is none.
    static std::string addJapaneseTwins(std::vector<Sheet>& sheets);
    // Moves the twins of each sheet into a sheet of their own (X~ja.plist beside X.plist),
    // which the game reads only while it speaks Japanese.
    static void splitLanguages(std::vector<Sheet>& sheets);

private:
    // Leaves in Button_Button only the buttons the title scene shows.
    static void placeButtons(std::vector<Sheet>& sheets);
};

} // namespace bake
