// Word board model: puzzle files by mode and category, the random order of the puzzles, and
// puzzle content that is missing or malformed (skipped, never a hang or a crash).
#include "FindModelFixture.h"

#include <algorithm>
#include <numeric>

namespace {

using Words = std::set<std::vector<int>>;

// Every answer the game asks, questions 1 .. questionTotal, each checked to be laid.
Words askedWords(FindGameSettings* s, int kind) {
    // A set makes the result independent of the random puzzle order, but it also merges equal
    // answers, so callers that care about the number of questions check questionTotal separately.
    Words out;
    for (int n = 1; n <= s->questionTotal; ++n) {
        // The board is reset before each set-up, because the same game object is used for the
        // whole run of questions.
        s->initBoard();
        s->setupBoard(n, kind);
        EXPECT_EQ(s->hintVectorLength, s->questionLength);
        EXPECT_TRUE(s->checkGame(FindModelTest::hintPath(s))) << "question " << n;
        out.insert(FindModelTest::answer(s));
    }
    return out;
}

// Takes a copy, so the order passed in keeps its sequence.
std::vector<int> sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

TEST_F(FindModelTest, OneEntryFileAsksPuzzleZero) {
    // Each code takes three decimal digits: "010011" is 010 and 011, read as 10 and 11 with the
    // leading zeros ignored.
    writePuzzles("LevelListFour.plist", {"010011"});
    FindGameSettings* s = startGame(0);
    EXPECT_EQ(order(s), std::vector<int>{0});
    EXPECT_EQ(s->questionTotal, 1);
    EXPECT_TRUE(s->hasQuestions());
    s->setupBoard(1, FindGameSettings::kWordQuestion);
    EXPECT_EQ(answer(s), (std::vector<int>{10, 11}));
}

TEST_F(FindModelTest, PuzzlesAreAskedInARandomOrderEachOnce) {
    std::set<std::vector<int>> orders;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        Util::end();
        Util::setFixedSeed(seed);
        FindGameSettings* s = startGame(0);
        // Sorting removes the shuffle: what remains must be each index exactly once, with none
        // lost or doubled.
        EXPECT_EQ(sorted(order(s)), (std::vector<int>{0, 1, 2}));
        orders.insert(order(s));
        FindGameSettings::end();
    }
    // Three puzzles have six possible orders. Twelve seeds must show at least three of them, which
    // an order that ignores the seed could not do.
    EXPECT_GT(orders.size(), 2u);

    // A game with more questions than puzzles asks them again in the same order.
    FindGameSettings* s = startGame(0);
    s->loadQuesString(1);
    const std::vector<int> first = answer(s);
    // With three puzzles, questions 4 and 10 come back to the first place in the order: (4 - 1) %
    // 3 and (10 - 1) % 3 are both 0.
    for (int n : {4, 10}) {
        s->loadQuesString(n);
        EXPECT_EQ(answer(s), first) << "question " << n;
    }
}

TEST_F(FindModelTest, EveryModeAndCategoryReadsItsFileOnItsGrid) {
    struct Case {
        int mode, category, categoryNumber;
        const char* file;
        int grid;
        float size, scale;
        int kind;
        Words words;
    };
    // The cell size is 320 divided by the grid width and the scale is a hundredth of the size: 64
    // and 0.64 for five cells. For six cells the size is the literal 53.333; EXPECT_FLOAT_EQ
    // allows only a few units in the last place, so 320 / 6 would not match it. Mode 1 shares its
    // file with mode 0 but plays on the larger grid, and the category number decides between the
    // two Japanese files.
    const Case cases[] = {
        {0,
         1,
         0,
         "LevelListFour.plist",
         4,
         80.f,
         0.8f,
         0,
         {{100, 101}, {102, 103, 104}, {105, 106, 107, 108}}},
        {1,
         1,
         0,
         "LevelListFour.plist",
         6,
         53.333f,
         0.53333f,
         0,
         {{100, 101}, {102, 103, 104}, {105, 106, 107, 108}}},
        {2, 1, 0, "LevelListSix.plist", 6, 53.333f, 0.53333f, 0, {{300, 301}, {302, 303}}},
        {3, 1, 0, "LevelListFive.plist", 5, 64.f, 0.64f, 0, {{200, 201}, {202, 203}}},
        {4, 0, 0, "MathAnswer.plist", 6, 53.333f, 0.53333f, 2, {{81, 82}, {83, 84}}},
        {4, 1, 0, "CategorySocial.plist", 6, 53.333f, 0.53333f, 0, {{400, 401}, {402, 403}}},
        {4, 2, 5, "CategoryJapanese1.plist", 6, 53.333f, 0.53333f, 1, {{410, 411}, {412, 413}}},
        {4, 2, 3, "CategoryJapanese2.plist", 6, 53.333f, 0.53333f, 1, {{420, 421}, {422, 423}}},
        {4, 3, 0, "CategoryScien.plist", 6, 53.333f, 0.53333f, 0, {{430, 431}, {432, 433}}},
        {4, 4, 0, "CategoryNone.plist", 6, 53.333f, 0.53333f, 0, {{440, 441}, {442, 443}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " category " << c.category);
        FindGameSettings* s = startGame(c.mode, c.category, c.categoryNumber);
        EXPECT_EQ(s->getPuzzleFileName(), c.file);
        EXPECT_EQ(s->getMaxGridNumX(), c.grid);
        EXPECT_EQ(s->getMaxGridNumY(), c.grid);
        EXPECT_FLOAT_EQ(s->getMaxSizeX(), c.size);
        EXPECT_FLOAT_EQ(s->getMaxSizeY(), c.size);
        EXPECT_FLOAT_EQ(s->getScaleDown(), c.scale);
        // Checked apart from the words, since the set below would hide a puzzle that was counted
        // twice.
        EXPECT_EQ(s->questionTotal, static_cast<int>(c.words.size()));
        EXPECT_EQ(askedWords(s, c.kind), c.words);
        FindGameSettings::end();
    }
}

TEST_F(FindModelTest, MathQuestionBelongsToTheAnswerOfTheSameIndex) {
    FindGameSettings* s = startGame(4, 0);
    // Starts as zeros, so the -1 values checked below can only have been written by the call.
    std::array<int, FindGameSettings::kMaxCodes> out{};
    for (int n = 1; n <= 2; ++n) {
        // Loads the answer for question n; the call below looks up the math question for the same
        // n. Both have to go through the same shuffled order, or the pairs would come apart.
        s->loadQuesString(n);
        const int length = s->setNumberVectorForTest(n, out);
        ASSERT_EQ(length, 3);
        const std::vector<int> question(out.begin(), out.begin() + length);
        // The order is random, so the expected question is chosen from the answer actually loaded:
        // 81 belongs to 1, 2, 3 and 83 to 4, 5, 6.
        const std::vector<int> expected =
            answer(s)[0] == 81 ? std::vector<int>{1, 2, 3} : std::vector<int>{4, 5, 6};
        EXPECT_EQ(question, expected);
        EXPECT_TRUE(std::all_of(out.begin() + length, out.end(), [](int v) { return v == -1; }));
    }
}

TEST_F(FindModelTest, BadPuzzleEntriesAreSkippedAndNamedOnce) {
    useSearchPaths({fixtureDir() + "/hostile"});
    // The capture must begin before startGame, since that is where bad entries are reported.
    testing::internal::CaptureStderr();
    FindGameSettings* s = startGame(0);
    const std::string said = testing::internal::GetCapturedStderr();
    for (const char* key :
         {"wordthree0001", "wordthree0002", "wordthree0003", "wordthree0004", "wordthree0005"})
        EXPECT_NE(said.find(key), std::string::npos) << key << " in: " << said;
    // Entry 6 is usable, so its key must not appear in the report.
    EXPECT_EQ(said.find("wordthree0006"), std::string::npos) << said;

    EXPECT_EQ(s->questionTotal, 3);
    // The order keeps the indices from the file, gaps included; usable entries are not renumbered
    // to 0, 1, 2.
    EXPECT_EQ(sorted(order(s)), (std::vector<int>{0, 6, 7}));
    EXPECT_EQ(askedWords(s, 0), (Words{{1, 2, 3}, {6, 7, 8, 9}, {4, 5}}));

    // A retry sets the game up again without repeating the report.
    FindGameSettings::end();
    // The record of what was already reported has to outlive FindGameSettings::end(), otherwise
    // the second start would print the same keys again.
    testing::internal::CaptureStderr();
    startGame(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(FindModelTest, FileWithoutUsablePuzzlesLeavesNoQuestions) {
    struct Case {
        const char* what;
        const char* content; // null: no file at all
    };
    // A null content and an empty string are different cases: the first leaves no file, the second
    // writes one of zero bytes. In the last row "01" is too short for a three-digit code, and
    // "abcdef" has a fitting length but no digits.
    const Case cases[] = {
        {"missing file", nullptr},
        {"empty file", ""},
        {"not a plist", "wordthree0000 = 001002"},
        {"array root", "<plist version=\"1.0\"><array><string>001002</string></array></plist>"},
        {"no entries", "<plist version=\"1.0\"><dict/></plist>"},
        {"only bad entries",
         "<plist version=\"1.0\"><dict><key>wordthree0000</key><string>01</string>"
         "<key>wordthree0001</key><string>abcdef</string></dict></plist>"},
    };
    // Only the temporary assets are searched, so the missing-file case cannot pick up a file of
    // the same name elsewhere.
    useSearchPaths({assets()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the previous case wrote. If there is no such file, remove just returns
        // false.
        std::filesystem::remove(assetsDir() / "LevelListFour.plist");
        if (c.content) writeAsset("LevelListFour.plist", c.content);
        FindGameSettings* s = startGame(0);
        EXPECT_FALSE(s->hasQuestions());
        EXPECT_EQ(s->questionTotal, 0);
        // Setting up a board without questions must still work: it gives an empty answer and no
        // hints, and the cells get ordinary filler, so the board can still be drawn.
        s->setupBoard(1, FindGameSettings::kWordQuestion);
        EXPECT_EQ(s->questionLength, 0);
        EXPECT_EQ(s->hintVectorLength, 0);
        for (int x = 0; x < FindGameSettings::kMaxGrid; ++x)
            for (int y = 0; y < FindGameSettings::kMaxGrid; ++y)
                EXPECT_TRUE(s->letterBoard[x][y] >= 0 && s->letterBoard[x][y] <= 41);
        // An empty trace has the same length as the empty answer, so comparing lengths and codes
        // alone would count it as solved. It must fail all the same.
        EXPECT_FALSE(s->checkGame({}));
        EXPECT_FALSE(s->checkGame({{0, 0}}));
        std::array<int, FindGameSettings::kMaxCodes> out{};
        EXPECT_EQ(s->setNumberVectorForTest(1, out), 0);
        FindGameSettings::end();
    }
}

TEST_F(FindModelTest, OnlyTheFirstHundredPuzzlesAreUsed) {
    std::vector<std::string> entries;
    // The second argument is the first code of the word, so entry i starts with 100 + i and an
    // answer can be traced back to its index.
    for (int i = 0; i < 150; ++i) entries.push_back(word(2, 100 + i));
    writePuzzles("LevelListSix.plist", entries);
    FindGameSettings* s = startGame(2);
    EXPECT_EQ(s->questionTotal, 100);
    std::vector<int> all(100);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(sorted(order(s)), all);
    // Question 100 is the last place in the order. Entries 0 to 99 start with codes 100 to 199, so
    // a first code of 200 or more would mean an entry past the limit was used.
    s->setupBoard(100, FindGameSettings::kWordQuestion);
    EXPECT_LT(answer(s)[0], 200);
}

TEST_F(FindModelTest, MathPuzzlesNeedAQuestionOfAtMost36Codes) {
    writePuzzles("MathAnswer.plist", {"081082", "083084", "085086", "087088"});
    // Answers and questions pair up by index. Index 0 has 37 codes, one too many; index 1 has
    // exactly 36 and stays; index 2 has two; index 3 has an answer but no question. That leaves 1
    // and 2.
    writePuzzles("CategoryMath.plist", {word(37, 1), word(36, 1), "004005"}); // none for 3
    FindGameSettings* s = startGame(4, 0);
    EXPECT_EQ(sorted(order(s)), (std::vector<int>{1, 2}));
    EXPECT_EQ(askedWords(s, FindGameSettings::kMathQuestion), (Words{{83, 84}, {85, 86}}));
    std::array<int, FindGameSettings::kMaxCodes> out{};
    for (int n = 1; n <= 2; ++n) {
        s->loadQuesString(n);
        // The answer starting with 83 is index 1, with the 36-code question; the other one left is
        // index 2, whose "004005" holds two codes.
        EXPECT_EQ(s->setNumberVectorForTest(n, out), answer(s)[0] == 83 ? 36 : 2);
    }
}

TEST_F(FindModelTest, QuestionsSurviveTheirFileGoingBadDuringTheGame) {
    useSearchPaths({assets()});
    writePuzzles("LevelListFour.plist", {"010011", "012013014"});
    FindGameSettings* s = startGame(0);
    // The text breaks off inside a string element. As the game has already started, the answers
    // can only come from what startGame read, not from the file on disk.
    writeAsset("LevelListFour.plist", "<plist><dict><key>wordthree0000</key><string>9");
    EXPECT_EQ(askedWords(s, 0), (Words{{10, 11}, {12, 13, 14}}));
    // The same must hold with the file gone altogether; askedWords loads each question again, so a
    // late read would show up here.
    std::filesystem::remove(assetsDir() / "LevelListFour.plist");
    EXPECT_EQ(askedWords(s, 0), (Words{{10, 11}, {12, 13, 14}}));
}

TEST_F(FindModelTest, BakedPuzzleFilesPlayInEveryModeAndCategory) {
    const std::string baked = VELMOTH_ASSET_DIR;
    // Stops at once if the assets were not built, instead of failing in each mode below with a
    // less clear message.
    ASSERT_TRUE(std::filesystem::exists(baked + "/LevelListFour.plist")) << "no baked assets";
    useSearchPaths({baked});
    struct Case {
        int mode, category, categoryNumber, kind;
    };
    const Case cases[] = {{0, 1, 0, 0}, {1, 1, 0, 0}, {2, 1, 0, 0}, {3, 1, 0, 0}, {4, 0, 0, 2},
                          {4, 1, 0, 0}, {4, 2, 5, 1}, {4, 2, 0, 1}, {4, 3, 0, 0}, {4, 4, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " category " << c.category);
        testing::internal::CaptureStderr();
        FindGameSettings* s = startGame(c.mode, c.category, c.categoryNumber);
        // Start-up reports entries it skips on stderr, so silence means the baked file for this
        // mode was read without complaint.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // Enough for a timed game of ten questions without a repeat.
        EXPECT_GE(s->questionTotal, 10);
        EXPECT_FALSE(askedWords(s, c.kind).empty());
        if (c.kind == FindGameSettings::kMathQuestion) {
            std::array<int, FindGameSettings::kMaxCodes> out{};
            // Unlike the answer, the math question is looked up by its number, so no
            // loadQuesString is needed here. A length of 0 would mean an answer shown without its
            // question.
            for (int n = 1; n <= s->questionTotal; ++n)
                EXPECT_GT(s->setNumberVectorForTest(n, out), 0) << "question " << n;
        }
        FindGameSettings::end();
    }
}
