// The word-find modes and categories.
#include "findgame/FindGameModes.h"

#include <cstdio>

#include "findgame/FindGameSettings.h"
#include "shell/Language.h"

namespace {

using S = FindGameSettings;
constexpr int kWord = S::kWordQuestion;
constexpr int kKanji = S::kKanjiQuestion;
constexpr int kMath = S::kMathQuestion;
constexpr int kInitialCategory = 1; // what a fresh settings object holds

// button, mode, questions, category, number, grid, cell, scale, file, kind, timed, record, coins,
// English file
const FindGameChoice kModes[] = {
    {"findbtnFour", 0, 10, kInitialCategory, 0, 4, 80.0f, 0.8f, "LevelListFour.plist", kWord, true,
     &S::getBestTime, &S::setBestTime, 10, "LevelListFourEn.plist"},
    {"findbtnFive", 3, 10, kInitialCategory, 0, 5, 64.0f, 0.64f, "LevelListFive.plist", kWord, true,
     &S::getBestTwentyTime, &S::setBestTwentyTime, 10, "LevelListFiveEn.plist"},
    {"findbtnSix", 2, 10, kInitialCategory, 0, 6, 53.333f, 0.53333f, "LevelListSix.plist", kWord,
     true, &S::getBestTimeForAll, &S::setBestTimeForAll, 10, "LevelListSixEn.plist"},
    {"findbtnMinutes", 1, 10, kInitialCategory, 0, 0, 0, 0, "LevelListFour.plist", kWord, false,
     &S::getBestAnswers, &S::setBestAnswers, 6, "LevelListFourEn.plist"},
};

// The Japanese category reads its first file only with CategoryNumber 5; its second row is the
// one any other number plays, so it comes last.
const FindGameChoice kCategories[] = {
    {"findbtnMath", 4, 10, 0, 0, 0, 0, 0, "MathAnswer.plist", kMath, false, &S::getBestMath,
     &S::setBestMath, 10},
    {"findbtnSocial", 4, 10, 1, 0, 0, 0, 0, "CategorySocial.plist", kWord, false, &S::getBestSocial,
     &S::setBestSocial, 8, "CategorySocialEn.plist"},
    {"findbtnKanjiOne", 4, 10, 2, 5, 0, 0, 0, "CategoryJapanese1.plist", kKanji, false,
     &S::getBestGym, &S::setBestGym, 10},
    {"findbtnKanjiTwo", 4, 10, 2, 0, 0, 0, 0, "CategoryJapanese2.plist", kKanji, false,
     &S::getBestGym, &S::setBestGym, 10},
    {"findbtnScience", 4, 10, 3, 0, 0, 0, 0, "CategoryScien.plist", kWord, false, &S::getBestScien,
     &S::setBestScien, 8, "CategoryScienEn.plist"},
    {"findbtnFree", 4, 10, 4, 0, 0, 0, 0, "CategoryNone.plist", kWord, false, &S::getBestNone,
     &S::setBestNone, 8, "CategoryNoneEn.plist"},
};

constexpr int kCategoryMode = 4;
constexpr int kFreeCategory = 4;

} // namespace

std::span<const FindGameChoice> FindGameModes::modes() {
    return kModes;
}

std::span<const FindGameChoice> FindGameModes::categories() {
    return kCategories;
}

const FindGameChoice* FindGameModes::categoryRow(int categoryMode) {
    for (const FindGameChoice& row : kCategories)
        if (row.categoryMode == categoryMode) return &row;
    return nullptr;
}

const FindGameChoice* FindGameModes::rowFor(int mode, int categoryMode, int categoryNumber) {
    if (mode != kCategoryMode) {
        for (const FindGameChoice& row : kModes)
            if (row.mode == mode) return &row;
        return nullptr;
    }
    if (categoryRow(categoryMode) == nullptr) categoryMode = kFreeCategory;
    const FindGameChoice* last = nullptr;
    for (const FindGameChoice& row : kCategories) {
        if (row.categoryMode != categoryMode) continue;
        if (row.categoryNumber == categoryNumber) return &row;
        last = &row;
    }
    return last;
}

const FindGameChoice* FindGameModes::rowFor(const FindGameSettings& s) {
    return rowFor(s.getMode(), s.getCategoryMode(), s.getCategoryNumber());
}

std::string FindGameModes::bestText(const FindGameChoice& row, const FindGameSettings& s) {
    const int best = (s.*row.getBest)();
    if (!row.timed) return std::to_string(best < 0 ? 0 : best);
    if (best <= 0) return "--:--";
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", best / 60, best % 60);
    return text;
}

const char* FindGameModes::puzzleFile(const FindGameChoice& row) {
    if (row.englishFile != nullptr && Language::current() == Lang::English) return row.englishFile;
    return row.puzzleFile;
}

int FindGameModes::questionKind(const FindGameChoice& row) {
    if (row.englishFile != nullptr && Language::current() == Lang::English &&
        row.questionKind == kWord)
        return S::kEnglishWordQuestion;
    return row.questionKind;
}
