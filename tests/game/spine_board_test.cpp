// Board generation from a level list, its bad-content cases, the drop map and the
// conversions between cells and points.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>

#include "SpineTest.h"
#include "shell/MersenneTwister.h"

namespace {

// Level numbers of the fixture "LevelList.plist".
constexpr int kEveryKind = 1;   // every count above 0, four colours, some values as strings
constexpr int kPlain = 2;       // no specials, one colour
constexpr int kOneTreasure = 3; // a single treasure, two colours
constexpr int kLifeThenMax = 4; // one life item, then one max-life item, two colours
constexpr int kNoColours = 5;   // numIcons 0, numLife missing
constexpr int kNoIconsKey = 6;  // numIcons missing, an absurd hard-block count

// Adds the comparison as 0 or 1 over the whole board, the ground rows 0 to 4 included, so it
// counts a code wherever it lies.
int countCode(GameSettings* s, int code) {
    int n = 0;
    for (auto& column : s->board)
        for (int cell : column) n += cell == code;
    return n;
}

} // namespace

class BoardTest : public SpineTest {
protected:
    // The SpineTest constructor has already started the engine when gtest calls SetUp, so the
    // singleton is created with an engine running.
    void SetUp() override { settings = GameSettings::sharedSettings(); }
    // A new board from the fixture list, with the twister seeded afresh.
    void generate(int level, std::uint32_t seed, const std::string& file = "LevelList.plist") {
        // A fixed seed takes effect when Util is created. Without dropping the old instance first,
        // a second generate in the same test would go on with the previous number stream and the
        // seed would change nothing.
        Util::end();
        Util::setFixedSeed(seed);
        settings->initGame(level, file);
    }
    // The ASSERTs leave just this helper at the first bad cell; the calling test goes on after it.
    void expectClearGroundAndColours(int colours) {
        for (int c = 0; c < GameSettings::kColumns; ++c)
            for (int r = 0; r < GameSettings::kRows; ++r) {
                int cell = settings->board[c][r];
                if (r < 5)
                    ASSERT_EQ(cell, 6) << c << "," << r;
                else
                    ASSERT_TRUE(cell >= 0 && cell < colours) << c << "," << r << " = " << cell;
            }
    }
    GameSettings* settings = nullptr;
};

TEST_F(BoardTest, APlainLevelIsClearGroundUnderOneColour) {
    generate(kPlain, 1);
    expectClearGroundAndColours(1);
    // The board has a block in each cell, so nothing has a hole under it and the drop map must be
    // zero throughout.
    for (auto& column : settings->map)
        for (int cell : column) ASSERT_EQ(cell, 0);
}

TEST_F(BoardTest, GenerationDrawsColumnThenRowKindByKindThenFillsColumnByColumn) {
    const std::uint32_t seed = 20240611;
    generate(kEveryKind, seed);

    // The same board drawn by hand from the generator, in the order the rules give.
    std::array<std::array<int, GameSettings::kRows>, GameSettings::kColumns> expected;
    // Here -1 marks a cell that no placement has taken yet, which the colour fill at the end
    // relies on.
    for (auto& column : expected) column.fill(-1);
    for (auto& column : expected)
        for (int r = 0; r < 5; ++r) column[r] = 6;
    // A second twister with the seed given to generate. The boards match only if both sides take
    // the same draws in the same order, so one extra or missing draw shifts what follows.
    MersenneTwister mt(seed);
    // Pairs of cell code and count, in placement order. The counts must agree with level 1 of the
    // fixture list: they add up to 18 placements, so 36 numbers are drawn before the first colour.
    const std::pair<int, int> placements[] = {{7, 2},  {8, 1},  {17, 1}, {10, 1}, {11, 1},
                                              {5, 3},  {12, 1}, {9, 2},  {13, 1}, {14, 1},
                                              {15, 1}, {4, 2},  {16, 1}};
    for (auto [code, times] : placements)
        for (int i = 0; i < times; ++i) {
            // Column and row are drawn in two separate statements because the column must take the
            // earlier number.
            int column = mt.genrandInt32() % 8;
            int y = mt.genrandInt32() % 50;
            // Draws 0 to 48 give rows 5 to 53. Draw 49 would give row 54 and is sent to 53
            // instead, so row 53 comes from both 48 and 49.
            expected[column][y == 49 ? 53 : y + 5] = code;
        }
    // A colour is drawn just for cells still at -1. Drawing for a cell that holds a special as
    // well would shift the colours of the cells after it.
    for (auto& column : expected)
        for (int& cell : column)
            if (cell == -1) cell = mt.genrandInt32() % 4;

    for (int c = 0; c < GameSettings::kColumns; ++c)
        for (int r = 0; r < GameSettings::kRows; ++r)
            ASSERT_EQ(settings->board[c][r], expected[c][r]) << c << "," << r;
}

TEST_F(BoardTest, SpecialCellsLieInRowsFiveToFiftyThreeWithFiftyThreeTwiceAsLikely) {
    std::map<int, int> rows;
    const int boards = 2500;
    // The level places a single treasure, so each seed gives one sample of the row. The seeds are
    // fixed, which makes the counts below the same on each run.
    for (int seed = 1; seed <= boards; ++seed) {
        generate(kOneTreasure, seed);
        ASSERT_EQ(countCode(settings, 16), 1) << "seed " << seed;
        for (int c = 0; c < GameSettings::kColumns; ++c)
            for (int r = 0; r < GameSettings::kRows; ++r)
                if (settings->board[c][r] == 16) ++rows[r];
    }
    // These checks come before rows[53] is read, because operator[] on a map would insert a
    // missing row and change the size.
    EXPECT_EQ(rows.begin()->first, 5);
    EXPECT_EQ(rows.rbegin()->first, 53) << "never row 54, where the player starts";
    EXPECT_EQ(rows.size(), 49u);
    // The mean of the other 48 rows. With 50 equally likely draws, 2500 boards give about 50
    // treasures a row and 100 in row 53. For those numbers the limits below are 75 and 130.
    double others = (boards - rows[53]) / 48.0;
    EXPECT_GT(rows[53], 1.5 * others);
    EXPECT_LT(rows[53], 2.6 * others);
}

TEST_F(BoardTest, ALaterKindOverwritesAnEarlierOneOnTheSameCell) {
    // Find a seed whose life and max-life placements draw the same cell.
    std::uint32_t seed = 0;
    int column = 0, row = 0;
    // Zero stands for "none found yet", so the search starts at seed 1 and ends at the first hit.
    // A match has a chance of 1 in 400 per seed (8 columns times 50 draws).
    for (std::uint32_t s = 1; s < 100000 && !seed; ++s) {
        MersenneTwister mt(s);
        int c1 = mt.genrandInt32() % 8, y1 = mt.genrandInt32() % 50;
        int c2 = mt.genrandInt32() % 8, y2 = mt.genrandInt32() % 50;
        // Comparing the raw draws leaves out the pair 48 and 49, which also meet in row 53. That
        // loses a few usable seeds but does no harm.
        if (c1 == c2 && y1 == y2) seed = s, column = c1, row = y1 == 49 ? 53 : y1 + 5;
    }
    ASSERT_NE(seed, 0u);
    generate(kLifeThenMax, seed);
    // The life item was placed first and then replaced, so no 7 is left, while the single 8 lies
    // on the shared cell.
    EXPECT_EQ(countCode(settings, 7), 0);
    EXPECT_EQ(countCode(settings, 8), 1);
    EXPECT_EQ(settings->board[column][row], 8);
}

TEST_F(BoardTest, BadLevelListsGiveAPlayableBoardAndSayWhatWasWrongOnce) {
    struct Case {
        const char* file;
        int level;
        const char* said; // a piece of the one message
        bool hardBlocks;  // the absurd count, held to the size of the board so generation ends
    };
    // The message names the missing or bad key, which is the setting's name followed by the level
    // in two digits. One level can have several faults, so some levels appear twice with a
    // different text to look for.
    const Case cases[] = {
        {"NoSuchList.plist", 1, "NoSuchList.plist", false},
        {"BadList.plist", 1, "BadList.plist", false},
        {"LevelList.plist", kNoColours, "numIcons05", false},
        {"LevelList.plist", kNoColours, "numLife05", false},
        {"LevelList.plist", kNoIconsKey, "numIcons06", true},
        {"LevelList.plist", kNoIconsKey, "numHard06", true},
        {"LevelList.plist", 42, "numTreasure42", false}, // a level the list does not hold
    };
    for (const Case& c : cases) {
        // Messages already given are forgotten here. Otherwise the second case for the same level
        // would find its text held back by the first.
        warnOnceReset();
        testing::internal::CaptureStderr();
        generate(c.level, 3, c.file);
        // The same list and level again with another seed: a repeated message would show up in the
        // same capture.
        generate(c.level, 4, c.file);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.said), std::string::npos) << c.file << " " << c.level << ": " << said;
        // First and last position agree when the text occurs once, but also when it is missing, so
        // the check above is needed too.
        EXPECT_EQ(said.find(c.said), said.rfind(c.said)) << "said once: " << said;
        for (int col = 0; col < GameSettings::kColumns; ++col)
            for (int r = 0; r < GameSettings::kRows; ++r) {
                int cell = settings->board[col][r];
                if (r < 5)
                    ASSERT_EQ(cell, 6);
                else
                    ASSERT_TRUE(cell == 0 || (c.hardBlocks && cell == 5)) << cell;
            }
        if (c.hardBlocks) {
            // Placements can hit a cell that is already hard, so fewer cells than placements end
            // up with code 5. The limit of 200 leaves room for that among the 8 x 49 = 392 cells
            // that can be drawn.
            EXPECT_GT(countCode(settings, 5), 200);
        }
    }
}

TEST_F(BoardTest, AListChangedOnDiskIsReadAgain) {
    auto writeList = [&](const std::string& extra) {
        writeAsset("Custom.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                   "<key>numIcons01</key><integer>1</integer>" +
                                       extra + "</dict></plist>");
    };
    writeList("");
    generate(1, 9, "Custom.plist");
    EXPECT_EQ(countCode(settings, 16), 0);
    writeList("<key>numTreasure01</key><integer>1</integer>");
    // Level, seed and file name are those of the first call, so the treasure can come only from
    // the new content.
    generate(1, 9, "Custom.plist");
    EXPECT_EQ(countCode(settings, 16), 1);
    std::filesystem::remove(assetsDir() / "Custom.plist");
    testing::internal::CaptureStderr();
    // The file is gone, so the list read before must not be used again. The capture keeps the
    // warning out of the test output.
    generate(1, 9, "Custom.plist");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(countCode(settings, 16), 0);
}

TEST_F(BoardTest, TheDropMapCountsTheHolesUnderEveryBlock) {
    for (auto& column : settings->board)
        for (int& cell : column) cell = 1;
    auto& three = settings->board[3];
    std::fill(std::begin(three), std::end(three), -1);
    // Under row 2 only row 1 is empty, which gives 1. Under row 5 rows 1, 3 and 4 are empty, which
    // gives 3.
    three[0] = three[2] = three[5] = 2;
    // A single hole at the bottom of a full column, so each block above it has to drop by one.
    settings->board[2][0] = Cell::kNone;
    settings->map[5][20] = 9; // stale entries are cleared first

    // The second pass starts from the map left by the first and must give the same numbers, so
    // counts are not added to old ones.
    for (int pass = 0; pass < 2; ++pass) {
        settings->setMapBoard();
        EXPECT_EQ(settings->map[3][0], 0);
        EXPECT_EQ(settings->map[3][2], 1);
        EXPECT_EQ(settings->map[3][5], 3);
        for (int r = 1; r < GameSettings::kRows; ++r) ASSERT_EQ(settings->map[2][r], 1) << r;
        for (int c : {0, 1, 4, 5, 6, 7})
            for (int r = 0; r < GameSettings::kRows; ++r) ASSERT_EQ(settings->map[c][r], 0);
    }
}

TEST_F(BoardTest, CellsAndPointsConvertBothWays) {
    struct Case {
        moth::Vec2 in, out;
    };
    // A cell is 40 points wide and high, and cell (0, 0) has its point at (21, 20). For (7, 11)
    // that is 7 * 40 + 21 = 301 and 11 * 40 + 20 = 460. Fractions are kept: 0.5 gives 41 and 40.
    for (Case c : {Case{{0, 0}, {21, 20}}, Case{{7, 11}, {301, 460}}, Case{{3, 54}, {141, 2180}},
                   Case{{0.5f, 0.5f}, {41, 40}}}) {
        EXPECT_EQ(settings->getLocationPoint(c.in), c.out) << c.in.x << "," << c.in.y;
    }
    // A point belongs to the cell whose own point is nearest, and a tie goes to the higher cell.
    // From x = 41, (41 - 21) / 40 = 0.5 gives column 1, while 40.9 gives 0.4975 and column 0.
    for (Case c : {Case{{21, 20}, {0, 0}}, Case{{320, 479}, {7, 11}}, Case{{41, 40}, {1, 1}},
                   Case{{40.9f, 39.9f}, {0, 0}}, Case{{301, 2180}, {7, 54}}}) {
        EXPECT_EQ(settings->getArrayPoint(c.in), c.out) << c.in.x << "," << c.in.y;
    }
    for (int col = 0; col < GameSettings::kColumns; ++col)
        for (int r = 0; r < GameSettings::kRows; ++r) {
            moth::Vec2 cell(col, r);
            ASSERT_EQ(settings->getArrayPoint(settings->getLocationPoint(cell)), cell);
        }
}
