// The baker's side of the game's text table: what a picture's English words are in Japanese,
// and the words a picture may show untranslated (names and signs).
#pragma once

#include <string>

namespace bake {

enum class Lang { English, Japanese };

class Translation {
public:
    // The Japanese of an English text of the table; null when the table has no such row.
    static const char* japanese(const std::string& english);
    // The text in `lang`: itself in English or when it has no row.
    static std::string in(const std::string& english, Lang lang);
    // Whether a picture may show this text in the Japanese game as it is: no word of two
    // letters or more, or a name the game keeps in every language.
    static bool keepsAsIs(const std::string& text);
    // Rows whose English is given twice with different Japanese, one a line; empty when none.
    static std::string conflicts();
    // Every code point above ASCII of the table's texts, in order; with `englishOnly`, of its
    // English texts alone.
    static std::u32string wideCharacters(bool englishOnly = false);
};

} // namespace bake
