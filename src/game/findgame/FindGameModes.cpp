// The word-find modes and categories.
#include "findgame/FindGameModes.h"

#include "shell/Language.h"

#include <cstdio>

namespace {
constexpr int kCategoryMode = FindGameModes::kCategoryMode;

// These alias the class's constants, so the table rows follow if a value changes there.
constexpr int kWord = FindGameModes::kWordQuestion;
constexpr int kKanji = FindGameModes::kKanjiQuestion;
constexpr int kMath = FindGameModes::kMathQuestion;
constexpr int kInitialCategory = 1; // what a fresh settings object holds

// button, mode, questions, category, number, grid, cell, scale, file, kind, timed, record, coins,
// English file, English record
const FindGameChoice kModes[] = {
    {"findbtnFour", FindGameModes::kFourByFour, 10, kInitialCategory, 0, 4, 80.0f, 0.8f,
     "LevelListFour.plist", kWord, true, "fBestTimeKey", 10, "LevelListFourEn.plist",
     "fEnBestTimeKey"},
    {"findbtnFive", FindGameModes::kFiveByFive, 10, kInitialCategory, 0, 5, 64.0f, 0.64f,
     "LevelListFive.plist", kWord, true, "fBestTwentyKey", 10, "LevelListFiveEn.plist",
     "fEnBestTwentyKey"},
    {"findbtnSix", FindGameModes::kSixBySix, 10, kInitialCategory, 0, 6, 53.333f, 0.53333f,
     "LevelListSix.plist", kWord, true, "fBestAllKey", 10, "LevelListSixEn.plist", "fEnBestAllKey"},
    {"findbtnMinutes", FindGameModes::kTwoMinutes, 10, kInitialCategory, 0, 0, 0, 0,
     "LevelListFour.plist", kWord, false, "fBestScoreKey", 6, "LevelListFourEn.plist",
     "fEnBestScoreKey"},
};

// The Japanese category reads its first file only with CategoryNumber 5; its second row is the
// one any other number plays, so it comes last.
const FindGameChoice kCategories[] = {
    {"findbtnMath", kCategoryMode, 10, 0, 0, 0, 0, 0, "MathAnswer.plist", kMath, false,
     "fBestMathKey", 10},
    {"findbtnSocial", kCategoryMode, 10, 1, 0, 0, 0, 0, "CategorySocial.plist", kWord, false,
     "fBestSocialKey", 8, "CategorySocialEn.plist", "fEnBestSocialKey"},
    {"findbtnKanjiOne", kCategoryMode, 10, 2, 5, 0, 0, 0, "CategoryJapanese1.plist", kKanji, false,
     "fBestGymKey", 10},
    {"findbtnKanjiTwo", kCategoryMode, 10, 2, 0, 0, 0, 0, "CategoryJapanese2.plist", kKanji, false,
     "fBestGymKey", 10},
    {"findbtnScience", kCategoryMode, 10, 3, 0, 0, 0, 0, "CategoryScien.plist", kWord, false,
     "fBestScienKey", 8, "CategoryScienEn.plist", "fEnBestScienKey"},
    {"findbtnFree", kCategoryMode, 10, 4, 0, 0, 0, 0, "CategoryNone.plist", kWord, false,
     "fBestNoneKey", 8, "CategoryNoneEn.plist", "fEnBestNoneKey"},
};

// rowFor falls back to this category, so kCategories must keep a row for it, or an unknown
// category would yield null.
constexpr int kFreeCategory = 4;

} // namespace

// The span views a static table, so its rows and pointers to them stay valid while the program
// runs.
std::span<const FindGameChoice> FindGameModes::modes() {
    return kModes;
}

std::span<const FindGameChoice> FindGameModes::categories() {
    return kCategories;
}

// Gives the first row of the category: for category 2 that is the row with number 5, not the one
// rowFor falls back to.
const FindGameChoice* FindGameModes::categoryRow(int categoryMode) {
    for (const FindGameChoice& row : kCategories)
        if (row.categoryMode == categoryMode) return &row;
    return nullptr;
}

// Outside the category mode only the mode is compared, and an unknown mode gives null. In the
// category mode an exact category and number wins, else the category's last row: category 2 with
// number 5 gives CategoryJapanese1.plist, with 0 or 3 CategoryJapanese2.plist.
const FindGameChoice* FindGameModes::rowFor(int mode, int categoryMode, int categoryNumber) {
    if (mode != kCategoryMode) {
        for (const FindGameChoice& row : kModes)
            if (row.mode == mode) return &row;
        return nullptr;
    }
    // With this swap the loop below meets at least one matching row, so the category branch does
    // not return null.
    if (categoryRow(categoryMode) == nullptr) categoryMode = kFreeCategory;
    const FindGameChoice* last = nullptr;
    for (const FindGameChoice& row : kCategories) {
        if (row.categoryMode != categoryMode) continue;
        if (row.categoryNumber == categoryNumber) return &row;
        last = &row;
    }
    return last;
}

// An untimed best is a plain count, with negatives shown as 0. A timed best is in seconds, and
// zero or less means no time to show: 95 gives "01:35", and 6000 gives "100:00", since %02d sets
// only a minimum width.
std::string FindGameModes::bestText(const FindGameChoice& row, int best) {
    if (!row.timed) return std::to_string(best < 0 ? 0 : best);
    if (best <= 0) return "--:--";
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", best / 60, best % 60);
    return text;
}

// The language is read on each call, so the result can change between calls. A row without an
// English file keeps its one file in any language.
const char* FindGameModes::puzzleFile(const FindGameChoice& row) {
    if (row.englishFile != nullptr && Language::current() == Lang::English) return row.englishFile;
    return row.puzzleFile;
}

// Picks by language as puzzleFile does, so English bests are kept apart. Both kanji rows share one
// key and thus one best.
const char* FindGameModes::recordKey(const FindGameChoice& row) {
    if (row.englishRecordKey != nullptr && Language::current() == Lang::English)
        return row.englishRecordKey;
    return row.recordKey;
}

// Tests the same language and file condition as puzzleFile, so the kind agrees with the file
// chosen. Math and kanji rows keep their kind.
int FindGameModes::questionKind(const FindGameChoice& row) {
    if (row.englishFile != nullptr && Language::current() == Lang::English &&
        row.questionKind == kWord)
        return kEnglishWordQuestion;
    return row.questionKind;
}
