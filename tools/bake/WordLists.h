// The word-find puzzles: reads the word lists of assets/words, checks every word against its
// grid and the character table, and writes the puzzle plists ("wordthree%04d" -> codes).
#pragma once

#include <set>
#include <string>
#include <vector>

#include "CharTable.h"

namespace bake {

struct KanjiPicture {
    std::string frame; // "k" + the answer's codes as %03d each
    std::string text;  // the kanji shown
    int set = 0;       // 1: CategoryJapanese1, 2: CategoryJapanese2
};

class WordLists {
public:
    // Reads and checks every list; false with every problem found, one a line. The English
    // lists (wordsDir/english) take only words of `dictionary`, one a line.
    bool load(const std::string& wordsDir, const std::string& dictionary, std::string* error);
    bool write(const std::string& outDir, std::string* error) const;
    const CharTable& table() const { return table_; }
    const std::vector<KanjiPicture>& kanji() const { return kanji_; }
    std::size_t puzzleCount() const;

    static std::string codeString(const std::vector<int>& codes); // "005012..."

private:
    struct Puzzle {
        std::string file; // plist name
        std::vector<std::vector<int>> entries;
    };
    bool readList(const std::string& path, const std::string& plist, int maxCells, int kanjiSet,
                  std::string& problems);
    bool readWords(const std::string& path, const std::vector<std::string>& lines,
                   const std::string& plist, int maxCells, int kanjiSet, std::string& problems);
    // A list of English words in lower case, laid in capitals; each must be a dictionary word.
    bool readEnglishList(const std::string& path, const std::string& plist, int maxCells,
                         std::string& problems);
    bool readMath(const std::string& path, std::string& problems);

    CharTable table_;
    std::vector<Puzzle> puzzles_;
    std::vector<KanjiPicture> kanji_;
    std::set<std::string> dictionary_; // in lower case
};

} // namespace bake
