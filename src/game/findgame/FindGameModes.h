// The word-find game's modes and categories, one row each: the select's button, what a choice
// sets before the play scene is made, the grid, the puzzle file, the record and the coins.
// Adding a choice is one row here plus its button art.
#pragma once

#include <span>
#include <string>

struct FindGameChoice {
    const char* button; // frame base of the mode select's button: "<button>_OFF" / "_ON"
    int mode;
    int maxQuestions;   // questions of a timed game
    int categoryMode;   // mode 4 only; the others keep the initial value
    int categoryNumber; // picks the Japanese category's file
    int grid;           // cells per side; 0 keeps the grid as it is
    float cellSize;
    float scaleDown;
    const char* puzzleFile;
    int questionKind;
    bool timed; // a fixed number of questions against a clock that counts up: best = lowest time
    const char* recordKey; // the store key of its record (FindGameSettings::getRecord)
    int coins;             // paid by the result board
    // The English edition's puzzles and record; null where both languages play the same game
    // (math, kanji) and keep one record.
    const char* englishFile = nullptr;
    const char* englishRecordKey = nullptr;
};

class FindGameModes {
public:
    // The word-find modes by number, as the store and the select know them.
    static constexpr int kFourByFour = 0;
    static constexpr int kTwoMinutes = 1;
    static constexpr int kSixBySix = 2;
    static constexpr int kFiveByFive = 3;
    static constexpr int kCategoryMode = 4; // the categories, each a row of categories()
    static constexpr int kMathCategory = 0; // the category whose questions are sums
    static constexpr int kDefaultCoins = 8; // an answer-count game of no row
    // The modes that count answers against the clock; the others time a fixed number.
    // Question kinds: what the board's filler and the question row draw.
    static constexpr int kWordQuestion = 0;
    static constexpr int kKanjiQuestion = 1;
    static constexpr int kMathQuestion = 2;
    static constexpr int kEnglishWordQuestion = 3;
    static constexpr bool isAnswerCount(int mode) {
        return mode == kTwoMinutes || mode == kCategoryMode;
    }
    // Modes 0, 3, 2, 1 in the select's order; each with its own record.
    static std::span<const FindGameChoice> modes();
    // The categories of mode 4 in the select's order; the two Japanese files share a record.
    static std::span<const FindGameChoice> categories();

    // The row a game in this state plays, or null for a mode no row names. Mode 4 with an
    // unknown category plays the free category; a CategoryNumber no row of the category names
    // plays its last row.
    static const FindGameChoice* rowFor(int mode, int categoryMode, int categoryNumber);
    // The category's record row (any CategoryNumber), or null for an unknown category.
    static const FindGameChoice* categoryRow(int categoryMode);

    // The best a player has to beat, as the select shows it: "mm:ss" or "--:--" for the timed
    // rows, the answer count for the others.
    static std::string bestText(const FindGameChoice& row, int best);

    // The puzzle file, question kind and record key the row plays in the language the game
    // speaks.
    static const char* puzzleFile(const FindGameChoice& row);
    static int questionKind(const FindGameChoice& row);
    static const char* recordKey(const FindGameChoice& row);
};
