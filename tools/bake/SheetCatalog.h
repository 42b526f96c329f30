// The 14 sprite sheets in the order the game registers them, and which pictures each holds.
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
};

} // namespace bake
