// What the skilled balance bot sees of the board: the dig-run model's blocks around the miner
// by column and row, whether each is falling, and what is on its way down.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class DigRun;

namespace cells {
// Cell codes as the blocks show them.
inline constexpr int kOpen = -1, kBreak = 4, kHard = 5, kClearGround = 6, kFirstItem = 7;
inline constexpr int kLife = 7, kMaxLife = 8, kCoin = 9, kTimeLife = 11, kAttack = 12, kRandom = 13,
                     kTreasure = 16;
inline bool isItem(int code) {
    return code >= kFirstItem;
}
inline bool isGround(int code) {
    return code >= 0 && code <= kHard;
}

} // namespace cells

// The blocks around the miner, by column and rows above (negative: below).
class BoardView {
public:
    struct Cell {
        int code = cells::kOpen;
        bool moving = false;
    };

    // The model's board; a falling block is seen where it fell from until it lands, or, given
    // `heightOf`, at the board row (fractional) that says where it is on its way now.
    explicit BoardView(const DigRun& run,
                       const std::function<double(int column, int row)>& heightOf = {});
    // A view drawn as text, the top row first, eight cells a row: '@' the miner (whose row
    // is height 0), '.' open, '0'-'3' colour blocks and 'a'-'d' the same falling, '#' steel,
    // 'H' a hard block, 'L' a life item, 'C' a coin, 'l' a falling life item.
    static BoardView fromText(const std::vector<std::string>& rows);
    // The cell at that column and height; outside the board, the walls (steel).
    Cell at(int column, int up) const;
    int column() const { return column_; }
    // How many rows above the miner's row the block that will come down on that column's cell
    // at the miner's height is; 0 when none is on its way.
    int threat(int column) const;
    // A step into that column's cell at the miner's height is refused while a falling block
    // is level with it.
    bool stepBlocked(int column) const;
    // The same-colour group a dig of the colour block at (column, up) takes: resting blocks
    // joined left, right, up and down, as far as the view shows; empty for anything else.
    std::set<std::pair<int, int>> group(int column, int up) const;
    // Whether digging the colour block at (column, up) lets blocks down onto the miner: its
    // same-colour group (resting blocks joined left, right, up and down) takes a block out
    // of the miner's column above his head, and something stands on that block.
    bool digReleasesAbove(int column, int up) const;
    // Where blocks come to rest once the cells `gone` are taken out: every block in view that
    // then has open ground under it (and every one already on its way) by the cell it starts
    // from, with the height it lands at. The miner holds nothing up.
    struct Fall {
        int column, from, to;
    };
    std::vector<Fall> fallsAfter(const std::set<std::pair<int, int>>& gone) const;
    // Whether digging down ends the miner's drop where the fall coming down his column follows
    // him with no way out: steel or a hard block under the landing and, on both sides of it,
    // neither an open cell nor a block that one dig opens for good once the dig's falls are down.
    bool digDownEndsInPit() const;
    // Whether the cell at the miner's height in `column`, run into going `away` (-1 or 1), is
    // a pocket: steel (or a hard block) under it and beyond it, so that the only way out is
    // back the way the miner came.
    bool pocket(int column, int away) const;
    // Whether digging the block at (column, up) beside the miner takes his footing with it
    // (its group reaches under him, or what holds up the block under him) while blocks stand
    // above him: he drops, and they come down after him.
    bool digUndermines(int column, int up) const;
    // The view once those falls have come to rest.
    BoardView settledAfter(const std::set<std::pair<int, int>>& gone) const;
    // What digging the block at (column, up) takes out: its colour group, or the one block.
    std::set<std::pair<int, int>> digTakes(int column, int up) const;
    // The fall that digging (digColumn, digUp) sets off and that comes to rest on (atColumn,
    // atUp), its `from` saying how high it starts and so how soon it comes; column -1 when
    // none does. A block already on its way there comes anyway and is not the dig's.
    Fall landingOn(int digColumn, int digUp, int atColumn, int atUp) const;
    // The view as a grid on stderr, for tracing a run.
    void dump() const;

private:
    BoardView() = default;
    int column_ = 0;
    int bottom_ = -8; // the lowest row in view; what lies under it counts as standing ground
    std::map<std::pair<int, int>, Cell> cells_;
};
