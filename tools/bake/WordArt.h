// Word-find pictures: the board tiles ("word%03d", highlighted "word%03dtouch"), the chalk
// characters of the question and trace rows ("h%03d"), the kanji pictures ("k" + codes), the
// category words and the teacher with her speech bubble.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Sheet.h"
#include "WordLists.h"

namespace bake {

class WordArt {
public:
    static void addTiles(Sheet& sheet, const CharTable& table, bool touched);
    static void addChalk(Sheet& sheet, const CharTable& table);
    static void addKanji(Sheet& sheet, const std::vector<KanjiPicture>& pictures, int set);
    static void addTeacher(Sheet& sheet);
};

} // namespace bake
