// The same-colour group search: its depth-first order, what it leaves out, its bounds, and
// which play layer it asks.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "SpineTest.h"
#include "hud/PlayRegistry.h"

namespace {

// Block sprites by cell, as a play layer would answer for them; remembers every cell asked.
class FakeBoard : public BlockBoard {
public:
    void rest(int c, int r, int code) { cells[{c, r}] = {0, code}; }
    void fall(int c, int r, int code) { cells[{c, r}] = {1, code}; }
    int getGRSpriteStatus(int c, int r) override {
        asked.insert({c, r});
        auto it = cells.find({c, r});
        return it == cells.end() ? -1 : it->second.first;
    }
    int getGRSpriteColor(int c, int r) override {
        asked.insert({c, r});
        auto it = cells.find({c, r});
        return it == cells.end() ? -1 : it->second.second;
    }
    std::map<std::pair<int, int>, std::pair<int, int>> cells; // cell -> (status, code)
    std::set<std::pair<int, int>> asked;
};

using Points = std::vector<moth::Vec2>;

} // namespace

class GroupTest : public SpineTest {
protected:
    void SetUp() override {
        settings = GameSettings::sharedSettings();
        settings->setMode(0);
        settings->setStartY(30);
        settings->setEndY(0);
        PlayRegistry::arcade().board = &arcade;
        PlayRegistry::story().board = &story;
    }
    Points search(int c, int r, int code) {
        settings->searchPoints.clear();
        settings->checkFourDirection(c, r, code);
        return settings->searchPoints;
    }
    GameSettings* settings = nullptr;
    FakeBoard arcade, story;
};

TEST_F(GroupTest, TheListFollowsLeftRightBelowAboveDepthFirst) {
    arcade.rest(3, 20, 1);
    arcade.rest(4, 20, 1);
    EXPECT_EQ(search(3, 20, 1), (Points{{4, 20}, {3, 20}}));

    arcade.rest(2, 10, 2);
    arcade.rest(2, 11, 2);
    arcade.rest(3, 11, 2);
    settings->setEndY(10);
    EXPECT_EQ(search(2, 10, 2), (Points{{2, 11}, {3, 11}, {2, 10}}));

    // A square is reached once per cell, whatever the loops in it.
    settings->setEndY(0);
    const std::pair<int, int> square[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (auto [c, r] : square) arcade.rest(c, r, 3);
    EXPECT_EQ(search(0, 0, 3), (Points{{1, 0}, {0, 0}, {0, 1}, {1, 1}}));
}

TEST_F(GroupTest, OnlyRestingBlocksOfTheCodeAreTaken) {
    arcade.rest(5, 5, 0);
    arcade.rest(5, 6, 1); // another code
    EXPECT_TRUE(search(5, 5, 0).empty()) << "no resting neighbour of its code";

    arcade.rest(1, 8, 2);
    arcade.rest(2, 8, 2);
    arcade.fall(3, 8, 2); // cuts the row
    arcade.rest(4, 8, 2);
    EXPECT_EQ(search(1, 8, 2), (Points{{2, 8}, {1, 8}}));
    EXPECT_TRUE(search(4, 8, 2).empty());
}

TEST_F(GroupTest, TheSearchStaysBetweenEndYAndTwentyRowsAboveStartY) {
    settings->setEndY(10);
    settings->setStartY(8); // so rows above 28 are out of reach
    for (int r = 9; r <= 29; ++r) arcade.rest(6, r, 1);
    Points found = search(6, 20, 1);
    std::set<int> rows;
    for (moth::Vec2 p : found) rows.insert(static_cast<int>(p.y));
    EXPECT_EQ(*rows.begin(), 10) << "nothing below endY";
    EXPECT_EQ(*rows.rbegin(), 28) << "nothing above startY + 20";
    EXPECT_EQ(rows.size(), 19u);

    // Near the top the board ends at row 54.
    settings->setStartY(54);
    arcade.rest(0, 53, 2);
    arcade.rest(0, 54, 2);
    arcade.asked.clear();
    EXPECT_EQ(search(0, 54, 2), (Points{{0, 53}, {0, 54}}));
    EXPECT_FALSE(arcade.asked.count({0, 55}));
}

TEST_F(GroupTest, EdgeColumnsAndBadCellsAskNothingOutsideTheBoard) {
    arcade.rest(7, 12, 1);
    arcade.rest(0, 12, 1);
    search(7, 12, 1);
    search(0, 12, 1);
    for (auto [c, r] : arcade.asked) {
        EXPECT_GE(c, 0);
        EXPECT_LE(c, 7);
    }
    // Column 8 is still searched from: its left neighbour is on the board.
    arcade.rest(7, 5, 1);
    EXPECT_EQ(search(8, 5, 1), (Points{{7, 5}}));
    for (auto [c, r] : arcade.asked) EXPECT_LE(c, 7);

    arcade.asked.clear();
    const std::pair<int, int> outside[] = {{-1, 5}, {9, 5}, {3, -1}, {3, 55}};
    for (auto [c, r] : outside) EXPECT_TRUE(search(c, r, 1).empty());
    EXPECT_TRUE(arcade.asked.empty());
}

TEST_F(GroupTest, TheModeChoosesThePlayLayerThatAnswers) {
    arcade.rest(1, 20, 2);
    story.rest(1, 20, 3);
    story.rest(2, 20, 3);
    for (int mode = 0; mode < Mode::kArcadeModes; ++mode) {
        settings->setMode(mode);
        EXPECT_TRUE(search(2, 20, 3).empty()) << mode;
    }
    story.asked.clear();
    settings->setMode(Mode::kStory);
    EXPECT_EQ(search(2, 20, 3), (Points{{1, 20}, {2, 20}}));
    EXPECT_FALSE(story.asked.empty());

    // No play layer running: nothing is found and nothing breaks.
    PlayRegistry::story().board = nullptr;
    EXPECT_TRUE(search(2, 20, 3).empty());
}
