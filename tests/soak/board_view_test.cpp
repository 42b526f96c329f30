// What the skilled balance bot reads off the board: which blocks are on their way down onto a
// column at the miner's height, and which digs bring blocks down on the miner himself.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "BalanceBot.h"
#include "BoardView.h"
#include "model/DigRun.h"

namespace {

struct ThreatCase {
    const char* what;
    std::vector<std::string> rows;
    int column;
    int threat;
};

void PrintTo(const ThreatCase& c, std::ostream* os) {
    *os << c.what;
}

class BoardViewThreat : public ::testing::TestWithParam<ThreatCase> {};

TEST_P(BoardViewThreat, SaysHowHighTheBlockComingDownIs) {
    const ThreatCase& c = GetParam();
    EXPECT_EQ(BoardView::fromText(c.rows).threat(c.column), c.threat) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoardViewThreat,
    ::testing::Values(
        ThreatCase{"nothing above the miner", {"........", "...@....", "11111111"}, 3, 0},
        ThreatCase{
            "a block falling two rows up", {"...a....", "........", "...@....", "11111111"}, 3, 2},
        // A resting block over an open cell is wobbling before its fall.
        ThreatCase{"a block over an open cell beside", {"....2...", "...@....", "11111111"}, 4, 1},
        ThreatCase{
            "a block standing on a block beside", {"....2...", "...@3...", "11111111"}, 4, 0},
        // Picked up, an item lets down what it held, after a wobble.
        ThreatCase{"a block held up by an item beside", {"....2...", "...@L...", "11111111"}, 4, 4},
        ThreatCase{"a falling item is harmless", {"...l....", "...@....", "11111111"}, 3, 0},
        ThreatCase{"a block over an item over the miner",
                   {"...a....", "...L....", "...@....", "11111111"},
                   3,
                   2}),
    [](const ::testing::TestParamInfo<ThreatCase>& info) { return std::to_string(info.index); });

TEST(BoardView, ADigWhoseGroupReachesOverTheMinersHeadLetsDownWhatStandsOnIt) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        bool releases;
    };
    const Case cases[] = {
        // Digging the 2 beside takes the 2 over the miner's head; the 3 on it falls.
        {"group over the head, a block on it",
         {"...3....", "...22...", "...@2...", "11111111"},
         true},
        {"group over the head, nothing on it",
         {"........", "...22...", "...@2...", "11111111"},
         false},
        {"group beside only", {"...3....", "...02...", "...@2...", "11111111"}, false},
        {"falling blocks take no part", {"...3....", "...c2...", "...@2...", "11111111"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoardView::fromText(c.rows).digReleasesAbove(4, 0), c.releases) << c.what;
}

TEST(BoardView, OutsideTheBoardIsWallAndAFallingBlockLevelWithACellBlocksTheStep) {
    const BoardView v = BoardView::fromText({"........", "@a......", "11111111"});
    EXPECT_EQ(v.at(-1, 0).code, cells::kBreak);
    EXPECT_EQ(v.at(8, 0).code, cells::kBreak);
    EXPECT_TRUE(v.stepBlocked(1));
    EXPECT_FALSE(v.stepBlocked(2));
}

TEST(BoardView, ADigsFallsAreThoseItSetsOffNotThoseAlreadyComing) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int digColumn, digUp, atColumn, atUp;
        int from; // how high the block landing there starts; 0 none
    };
    const Case cases[] = {
        // Digging the 2 beside lets the 3 on it down into the cell dug.
        {"a block on the dug block refills it",
         {"....3...", "...@2...", "11111111"},
         4,
         0,
         4,
         0,
         1},
        {"nothing on the dug block", {"........", "...@2...", "11111111"}, 4, 0, 4, 0, 0},
        // The 2s beside go with the one dug; the 3 standing on the top one lands at its foot.
        {"a column of one colour drops what it holds the whole way",
         {"....3...", "....2...", "...@2...", "11111111"},
         4,
         0,
         4,
         0,
         2},
        // The group reaches over the miner's head: what stood on it lands on him.
        {"a group over the head lands on the miner",
         {"...3....", "...22...", "...@2...", "11111111"},
         4,
         0,
         3,
         0,
         2},
        // A block already falling on the miner comes whatever is dug.
        {"a fall already on its way is not the dig's",
         {"...a....", "........", "...@2...", "11111111"},
         4,
         0,
         3,
         0,
         0},
    };
    for (const Case& c : cases) {
        const BoardView::Fall f =
            BoardView::fromText(c.rows).landingOn(c.digColumn, c.digUp, c.atColumn, c.atUp);
        EXPECT_EQ(f.column < 0 ? 0 : f.from, c.from) << c.what;
    }
}

TEST(BoardView, DiggingDownIntoAPitTheFallBehindFollowsIsSeenComing) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        bool pit;
    };
    const Case cases[] = {
        {"steel under, steel beside, a block falling behind",
         {"...a....", "........", "..#@#...", "..#1#...", "..###..."},
         true},
        {"nothing falling behind",
         {"........", "........", "..#@#...", "..#1#...", "..###..."},
         false},
        {"an open cell beside the landing",
         {"...a....", "........", "..#@....", "..#1....", "..###..."},
         false},
        {"a block beside the landing that one dig opens",
         {"...a....", "........", "..#@....", "..#12...", "..###..."},
         false},
        // Dug open, the block beside refills from what stands on it: no way out.
        {"the block beside has a block on it",
         {"...a....", "........", "..#@3...", "..#12...", "..###..."},
         true},
        {"ground under the landing to dig on",
         {"...a....", "........", "..#@#...", "..#1#...", "..#2#..."},
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoardView::fromText(c.rows).digDownEndsInPit(), c.pit) << c.what;
}

TEST(BoardView, ASideDigThatTakesTheMinersFootingWithBlocksOverHimUnderminesHim) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        bool undermines;
    };
    const Case cases[] = {
        // The 0 beside him is one group with the 0 under the block he stands on.
        {"the group reaches under his footing",
         {"...2....", "...@0...", "...100..", "...00..."},
         true},
        {"nothing over him to follow him down",
         {"........", "...@0...", "...100..", "...00..."},
         false},
        {"the dug block stands alone", {"...2....", "...@0...", "...11...", "...11..."}, false},
        {"the group takes the block he stands on",
         {"...2....", "...@0...", "...00...", "...11..."},
         true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoardView::fromText(c.rows).digUndermines(4, 0), c.undermines) << c.what;
}

// What the bot reads of a fall is the model's own account of it: the wobble where it stood,
// then the pace of its fall, and a fall sent further going on from where it is shown.
TEST(DigRunFalls, AFallIsShownWobblingThenComingDownAtThePacesSpeed) {
    struct NoDice : RunDice {
        unsigned int draw(int) override { return 0; }
        int drawBetween(int a, int) override { return a; }
    } dice;
    DigRun run(dice);
    run.dropTime = 0.3;
    run.board[2][10] = 1;
    run.blockFalls(2, 10, 4, 0); // four rows: 0.4 s of wobble, then 0.3 s a row and one more
    struct Case {
        double at, row;
    };
    for (const Case c : {Case{0.2, 10}, Case{0.4 + 0.75, 8}, Case{5, 6}})
        EXPECT_NEAR(run.shownRow(2, 6, c.at), c.row, 1e-9) << "at " << c.at << " s";
    // Sent further halfway down by a dig lower still: it goes on from there after 0.1 s.
    double now = 0.4 + 0.75;
    run.blockFalls(2, 6, 4, now);
    EXPECT_NEAR(run.shownRow(2, 2, now), 8, 1e-9);
    EXPECT_EQ(run.fallingFromRow(2, 2), 10);
    now += 0.1 + 0.3 * 9; // the pace counts the eight rows since it started, and one more
    EXPECT_NEAR(run.shownRow(2, 2, now - 0.3 * 4.5), 5, 1e-9);
    EXPECT_NEAR(run.shownRow(2, 2, now), 2, 1e-9);
    run.blockLands(nullptr, 2, 2, 1, true);
    EXPECT_EQ(run.shownRow(2, 2, 0.5), 2) << "a landed block is shown where it lies";
}

TEST(BoardView, APocketIsACellWithSteelUnderAndBeyond) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int column, away;
        bool pocket;
    };
    const Case cases[] = {
        {"steel under and the wall beyond", {".@......", "#1111111"}, 0, -1, true},
        {"steel under and beyond", {"..@.#...", "111#1111"}, 3, 1, true},
        {"a hard block under, steel beyond", {"..@.#...", "111H1111"}, 3, 1, true},
        {"ground under to dig", {"..@.#...", "11111111"}, 3, 1, false},
        {"open beyond to walk on", {"..@.....", "111#1111"}, 3, 1, false},
        {"a colour block beyond to dig", {"..@.2...", "111#1111"}, 3, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoardView::fromText(c.rows).pocket(c.column, c.away), c.pocket) << c.what;
}

} // namespace
