// Word board model: screen/cell conversions, the next-cell choice of a word path, laying words
// of every length up to the whole grid, the filler alphabets and the answer test.
#include "FindModelFixture.h"

#include <cmath>

namespace {

using moth::Vec2;

// Coordinates are truncated toward zero and duplicates collapse in the set, so comparing its size
// with the path's length reveals a repeated cell.
std::set<std::pair<int, int>> cellsOf(const std::vector<Vec2>& points) {
    std::set<std::pair<int, int>> out;
    for (Vec2 p : points) out.insert({static_cast<int>(p.x), static_cast<int>(p.y)});
    return out;
}

// The laid path visits distinct cells inside the grid, each next to the one before, and the
// board spells the answer along it.
void expectLaidWord(const FindGameSettings* s) {
    const std::vector<Vec2> path = FindModelTest::hintPath(s);
    // ASSERT_EQ returns only from this helper, not from the calling test. It has to come first
    // because the loop below indexes questionVector by path position.
    ASSERT_EQ(static_cast<int>(path.size()), s->questionLength);
    EXPECT_EQ(cellsOf(path).size(), path.size()) << "a cell is used twice";
    for (std::size_t i = 0; i < path.size(); ++i) {
        const Vec2 p = path[i];
        // Fatal, because the next check uses p as an index into letterBoard.
        ASSERT_TRUE(p.x >= 0 && p.x < s->getMaxGridNumX() && p.y >= 0 && p.y < s->getMaxGridNumY())
            << i;
        EXPECT_EQ(s->letterBoard[static_cast<int>(p.x)][static_cast<int>(p.y)],
                  s->questionVector[i]);
        if (i > 0) {
            // The sum of the two distances must be exactly 1: a diagonal step such as (0, 0) to
            // (1, 1) gives 2 and staying on the same cell gives 0.
            EXPECT_EQ(std::abs(p.x - path[i - 1].x) + std::abs(p.y - path[i - 1].y), 1.f);
        }
    }
    EXPECT_TRUE(s->checkGame(path));
}

} // namespace

TEST_F(FindModelTest, TouchPointsMapToCellsOnlyInsideTheBoard) {
    struct Case {
        int mode;
        Vec2 touch;
        bool onBoard;
        Vec2 cell;
    };
    // Comparisons with NaN are false, so a bounds test that only looks for "too small" or "too
    // large" would let it through, and converting NaN to an integer is undefined.
    const float nan = std::nanf("");
    // Cells start at x = 1 but at y = 0. On the 80-point cells of mode 0, x 80.9 gives (80.9 - 1)
    // / 80, cut to 0, while x 81 gives 1; y changes cell at 80. The right edge depends on the
    // mode: mode 3 still accepts x 320.9, mode 2 accepts 320 but not 320.5.
    const Case cases[] = {
        {0, {0.5f, 10}, false, {}},          {0, {10, -1}, false, {}},
        {0, {1, 0}, true, {0, 0}},           {0, {80.9f, 79.9f}, true, {0, 0}},
        {0, {81, 80}, true, {1, 1}},         {0, {320.9f, 319.9f}, true, {3, 3}},
        {0, {321, 320}, false, {4, 4}}, // passes the bounds test, but there is no cell (4, 4)
        {0, {322, 10}, false, {}},           {0, {10, 321}, false, {}},
        {0, {nan, 10}, false, {}},           {0, {10, nan}, false, {}},
        {3, {320.9f, 319.9f}, true, {4, 4}}, {2, {320, 100}, true, {5, 1}},
        {2, {320.5f, 100}, false, {}},
    };
    for (const Case& c : cases) {
        FindGameSettings* s = startGame(c.mode);
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " touch " << c.touch.x << ", " << c.touch.y);
        EXPECT_EQ(s->isArrayPoint(c.touch), c.onBoard);
        // Off the board, getArrayPoint is checked only where the case names a cell, which is the
        // (4, 4) row. It shows that callers need isArrayPoint as well, since the conversion itself
        // does not clamp.
        if (c.onBoard || c.cell.x > 0) {
            EXPECT_EQ(s->getArrayPoint(c.touch), c.cell);
        }
        FindGameSettings::end();
    }
}

TEST_F(FindModelTest, CellCentresAreCutToWholePoints) {
    struct Case {
        int mode;
        std::vector<float> xs, ys;
    };
    // A centre is (i + 0.5) times the cell size, plus 1 for x, with the fraction dropped. In mode
    // 2 the size is 53.333, so cell 1 gives y = 79.9995, cut to 79, and x = 80.9995, cut to 80. An
    // exact 320 / 6 would give 80 and 81 instead.
    const Case cases[] = {
        {0, {41, 121, 201, 281}, {40, 120, 200, 280}},
        {3, {33, 97, 161, 225, 289}, {32, 96, 160, 224, 288}},
        {2, {27, 80, 134, 187, 240, 294}, {26, 79, 133, 186, 239, 293}},
    };
    for (const Case& c : cases) {
        FindGameSettings* s = startGame(c.mode);
        ASSERT_EQ(s->getMaxGridNumX(), static_cast<int>(c.xs.size()));
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            const Vec2 centre = s->getLocationPoint(Vec2(float(i), float(i)));
            EXPECT_EQ(centre, Vec2(c.xs[i], c.ys[i])) << "mode " << c.mode << " cell " << i;
            // The round trip shows that dropping the fraction never moves a centre into a
            // neighbouring cell.
            EXPECT_EQ(s->getArrayPoint(centre), Vec2(float(i), float(i)));
        }
        FindGameSettings::end();
    }
}

TEST_F(FindModelTest, NextCellIsAFreeNeighbourInTheGrid) {
    struct Case {
        int x, y;
        std::vector<Vec2> path;
        int count;
        std::set<std::pair<int, int>> expected; // empty: stuck
    };
    // From (1, 1) there are four neighbours and no diagonals, whatever the method's name suggests.
    // The last two rows start outside the grid beside a valid cell, (3, 0) and (0, 2), and still
    // expect no move, so the start cell is checked too and not just the target.
    const Case cases[] = {
        {0, 0, {{0, 0}}, 1, {{0, 1}, {1, 0}}},
        {3, 3, {{3, 3}}, 1, {{2, 3}, {3, 2}}},
        {1, 1, {{1, 1}}, 1, {{1, 2}, {2, 1}, {0, 1}, {1, 0}}},
        {0, 0, {{0, 0}, {0, 1}}, 2, {{1, 0}}},
        {0, 0, {{0, 0}, {0, 1}, {1, 0}}, 2, {{1, 0}}}, // only the first `count` cells count
        {0, 0, {{0, 0}, {0, 1}, {1, 0}}, 3, {}},
        {4, 0, {}, 0, {}},  // outside the 4 x 4 grid
        {-1, 2, {}, 0, {}}, // likewise
    };
    FindGameSettings* s = startGame(0);
    for (const Case& c : cases) {
        std::set<std::pair<int, int>> seen;
        // The choice is random, so the set of results is gathered over many calls. With four free
        // neighbours drawn evenly, the chance of missing a given one in 200 calls is 0.75 to the
        // power 200, practically zero.
        for (int i = 0; i < 200; ++i) {
            // For an empty path data() may be null, so a count of 0 has to keep the call from
            // reading it.
            const Vec2 next = s->setRandomEightDirection(c.x, c.y, c.path.data(), c.count);
            // (-1, -1) means no free neighbour. It is kept out of the set, so a stuck case ends
            // with an empty set, equal to its empty expectation.
            if (next == Vec2(-1, -1)) {
                EXPECT_TRUE(c.expected.empty()) << c.x << "," << c.y;
                continue;
            }
            seen.insert({static_cast<int>(next.x), static_cast<int>(next.y)});
        }
        EXPECT_EQ(seen, c.expected) << "from " << c.x << "," << c.y << " count " << c.count;
    }
}

TEST_F(FindModelTest, RandomPointCoversExactlyTheGrid) {
    for (int mode : {0, 3, 2}) {
        FindGameSettings* s = startGame(mode);
        std::set<std::pair<int, int>> seen;
        // cellsOf serves here to turn a single point into an integer pair. On the largest grid, 36
        // cells, 3000 draws give about 83 per cell, enough to reach each one.
        for (int i = 0; i < 3000; ++i) seen.insert(*cellsOf({s->getRandomPoint()}).begin());
        const int n = s->getMaxGridNumX();
        EXPECT_EQ(static_cast<int>(seen.size()), n * n) << "mode " << mode;
        // The count alone could also be reached with points past the edge, hence the upper bound
        // check.
        for (auto [x, y] : seen) EXPECT_TRUE(x < n && y < n) << x << "," << y;
        FindGameSettings::end();
    }
}

TEST_F(FindModelTest, WordsUpToTheWholeGridAreLaidAsASnake) {
    struct Case {
        int mode;
        const char* file;
        int length;
        int walkStarts; // 0: by the fallback snake alone
    };
    // Lengths 16, 25 and 36 fill their grids completely, where a random walk easily traps itself.
    // For the fallback, 7 cells on a grid 5 wide end partway through a row, while 30 on a grid 6
    // wide make five full rows.
    const Case cases[] = {
        {0, "LevelListFour.plist", 2, 10000},  {0, "LevelListFour.plist", 16, 10000},
        {3, "LevelListFive.plist", 25, 10000}, {2, "LevelListSix.plist", 36, 10000},
        {0, "LevelListFour.plist", 2, 0},      {0, "LevelListFour.plist", 16, 0},
        {3, "LevelListFive.plist", 25, 0},     {3, "LevelListFive.plist", 7, 0},
        {2, "LevelListSix.plist", 36, 0},      {2, "LevelListSix.plist", 30, 0},
    };
    for (const Case& c : cases) {
        // With a single entry in the file, question 1 can only be this word, whatever the seed.
        writePuzzles(c.file, {word(c.length)});
        for (unsigned seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(testing::Message()
                         << c.file << " length " << c.length << " seed " << seed);
            // Reseeding comes before startGame so that the random choices made while the game is
            // created follow the seed too.
            Util::end();
            Util::setFixedSeed(seed);
            FindGameSettings* s = startGame(c.mode);
            // The limit must be set before setupBoard, which is the call that lays the word.
            s->setWalkStartLimit(c.walkStarts);
            s->setupBoard(1, FindGameSettings::kWordQuestion);
            // expectLaidWord measures the path against questionLength, so the length is first tied
            // to the case; otherwise a dropped puzzle would not be reported as such.
            ASSERT_EQ(s->questionLength, c.length);
            expectLaidWord(s);
            EXPECT_EQ(s->getHintCount(), 0);
            FindGameSettings::end();
        }
    }
}

TEST_F(FindModelTest, FreeCellsGetTheFillerOfTheQuestionKind) {
    // Codes from 500 up lie outside both filler ranges, so an answer code left in a free cell
    // would fail the range check.
    writePuzzles("LevelListFour.plist", {"500501502"});
    struct Case {
        int kind, low, high;
    };
    const Case cases[] = {{FindGameSettings::kWordQuestion, 0, 41},
                          {FindGameSettings::kKanjiQuestion, 0, 41},
                          {FindGameSettings::kMathQuestion, 81, 90}};
    for (const Case& c : cases) {
        FindGameSettings* s = startGame(0);
        std::set<int> seen;
        // Several boards are needed before both ends of a range can be expected to turn up; the
        // two checks after the loop rely on that.
        for (int round = 0; round < 20; ++round) {
            s->initBoard();
            s->setupBoard(1, c.kind);
            const auto path = cellsOf(hintPath(s));
            ASSERT_EQ(path.size(), 3u);
            // Cells outside the 4 x 4 grid are filled too.
            for (int x = 0; x < FindGameSettings::kMaxGrid; ++x)
                for (int y = 0; y < FindGameSettings::kMaxGrid; ++y) {
                    // The answer's own cells hold 500 to 502 and are left out of the filler check.
                    if (path.count({x, y})) continue;
                    const int code = s->letterBoard[x][y];
                    EXPECT_TRUE(code >= c.low && code <= c.high)
                        << "kind " << c.kind << ": " << code;
                    seen.insert(code);
                }
        }
        // The set is ordered, so its first and last elements are the smallest and largest filler
        // seen. Together with the range check this pins the range from both sides.
        EXPECT_EQ(*seen.begin(), c.low) << "kind " << c.kind;
        EXPECT_EQ(*seen.rbegin(), c.high) << "kind " << c.kind;
        FindGameSettings::end();
    }
}

TEST_F(FindModelTest, AnswerTestNeedsTheWholeWordInOrder) {
    writePuzzles("LevelListFour.plist", {"500501502503"});
    FindGameSettings* s = startGame(0);
    s->setupBoard(1, FindGameSettings::kWordQuestion);
    const std::vector<Vec2> laid = hintPath(s);
    ASSERT_EQ(laid.size(), 4u);
    EXPECT_TRUE(s->checkGame(laid));

    std::vector<Vec2> shorter(laid.begin(), laid.end() - 1);
    std::vector<Vec2> longer = laid;
    // Repeating the last cell keeps the first four codes correct, so only the length can make this
    // trace fail.
    longer.push_back(laid.back());
    std::vector<Vec2> reversed(laid.rbegin(), laid.rend());
    EXPECT_FALSE(s->checkGame(shorter));
    EXPECT_FALSE(s->checkGame(longer));
    EXPECT_FALSE(s->checkGame(reversed));
    EXPECT_FALSE(s->checkGame({}));

    // The same word spelt along other cells (no adjacency needed) passes; cells off the grid
    // fail without reading outside the board.
    s->initBoard();
    // The trace reads 500, 501, 502, 500. It fails against 500 to 503 on the last code alone, and
    // passes once that code is changed to 500. So a cell may be used twice, as long as its code
    // fits both places.
    const std::vector<Vec2> other = {{3, 3}, {0, 0}, {2, 1}, {3, 3}};
    s->letterBoard[3][3] = 500; // visited twice: it must be the answer's 1st and 4th code
    s->letterBoard[0][0] = 501;
    s->letterBoard[2][1] = 502;
    EXPECT_FALSE(s->checkGame(other));
    s->questionVector[3] = 500;
    EXPECT_TRUE(s->checkGame(other));
    // The bad cell replaces the second one, so the first still matches and the test really gets to
    // it. (4, 0) and (0, 4) are past the 4 x 4 grid but still inside letterBoard, which has room
    // for larger grids; (0, 99) is outside both.
    for (Vec2 off : {Vec2(4, 0), Vec2(0, 4), Vec2(-1, 0), Vec2(0, 99), Vec2(std::nanf(""), 0)}) {
        std::vector<Vec2> trace = other;
        trace[1] = off;
        EXPECT_FALSE(s->checkGame(trace)) << off.x << "," << off.y;
    }
}
