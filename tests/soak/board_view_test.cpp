// What the skilled balance bot reads off the board: which blocks are on their way down onto a
// column at the miner's height, and which digs bring blocks down on the miner himself.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "BoardView.h"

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

} // namespace
