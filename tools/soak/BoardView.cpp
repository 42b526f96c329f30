// Reading the board around the miner from the dig-run model.
#include "BoardView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "model/DigRun.h"

using namespace cells;

BoardView::BoardView(const DigRun& run, const std::function<double(int, int)>& heightOf) {
    column_ = run.playerColumn;
    const int minerRow = run.startY + 1;
    constexpr int kReach = 8; // rows above and below the miner the bot looks at
    for (int c = 0; c < DigRun::kColumns; ++c) {
        for (int r = 0; r < DigRun::kRows; ++r) {
            const int code = run.board[c][r];
            if (code == kOpen) continue;
            const bool moving = run.isFalling(c, r);
            const int from = !moving    ? r
                             : heightOf ? static_cast<int>(std::lround(heightOf(c, r)))
                                        : run.fallingFromRow(c, r);
            const int up = from - minerRow;
            if (up < -kReach || up > kReach) continue;
            Cell& cell = cells_[{c, up}];
            cell.code = code;
            cell.moving = cell.moving || moving;
        }
    }
}

BoardView BoardView::fromText(const std::vector<std::string>& rows) {
    BoardView v;
    int minerRow = 0;
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (const auto c = rows[r].find('@'); c != std::string::npos) {
            minerRow = static_cast<int>(r);
            v.column_ = static_cast<int>(c);
        }
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size() && c < 8; ++c) {
            const char ch = rows[r][c];
            Cell cell;
            if (ch >= '0' && ch <= '3')
                cell = {ch - '0', false};
            else if (ch >= 'a' && ch <= 'd')
                cell = {ch - 'a', true};
            else if (ch == '#')
                cell = {kBreak, false};
            else if (ch == 'H')
                cell = {kHard, false};
            else if (ch == 'L')
                cell = {kLife, false};
            else if (ch == 'l')
                cell = {kLife, true};
            else if (ch == 'C')
                cell = {kCoin, false};
            else
                continue;
            v.cells_[{static_cast<int>(c), minerRow - static_cast<int>(r)}] = cell;
        }
    v.bottom_ = minerRow - static_cast<int>(rows.size()) + 1;
    return v;
}

BoardView::Cell BoardView::at(int column, int up) const {
    if (column < 0 || column > 7) return {kBreak, false};
    auto it = cells_.find({column, up});
    // A cell with no sprite reads as open, and so does every row past 8 either way, which the
    // constructor does not store.
    return it == cells_.end() ? Cell{} : it->second;
}

int BoardView::threat(int column) const {
    // Over an open cell nothing stays up: a block there is falling, or wobbling before its
    // fall. What stands on a block stays there; a falling item is no threat.
    const Cell here = at(column, 0);
    if (column != column_ && here.code != kOpen && !isItem(here.code) && !here.moving) return 0;
    // An item holds up what stands on it until it is picked up; then that wobbles first.
    const int delay = isItem(here.code) && !here.moving ? 3 : 0;
    // The lowest block that is not an item decides. At height 2 it gives 2 over an open cell, and
    // 2 + 3 = 5 over a resting item.
    for (int up = 1; up <= 8; ++up) {
        const Cell cell = at(column, up);
        if (cell.code == kOpen || isItem(cell.code)) continue;
        return up + delay;
    }
    return 0;
}

bool BoardView::stepBlocked(int column) const {
    // A sprite between two rows is stored under the nearer one, so a block beside the miner may be
    // filed a row above or below.
    for (int up = -1; up <= 1; ++up)
        if (at(column, up).moving && isGround(at(column, up).code)) return true;
    return false;
}

std::set<std::pair<int, int>> BoardView::group(int column, int up) const {
    const Cell start = at(column, up);
    if (start.moving || start.code < 0 || start.code >= kBreak) return {};
    // Flood fill: a cell goes into seen as it is queued, so none is queued twice and a ring of
    // blocks still ends.
    std::set<std::pair<int, int>> seen{{column, up}};
    std::vector<std::pair<int, int>> todo{{column, up}};
    while (!todo.empty()) {
        const auto [c, u] = todo.back();
        todo.pop_back();
        for (const auto& [dc, du] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
            const std::pair<int, int> next{c + dc, u + du};
            if (next.first < 0 || next.first > 7 || next.second < -8 || next.second > 8) continue;
            const Cell cell = at(next.first, next.second);
            if (cell.moving || cell.code != start.code || seen.count(next)) continue;
            seen.insert(next);
            todo.push_back(next);
        }
    }
    return seen;
}

bool BoardView::digReleasesAbove(int column, int up) const {
    const std::set<std::pair<int, int>> cells = group(column, up);
    for (const auto& [c, u] : cells) {
        if (c != column_ || u < 1) continue;
        // Beyond the view counts as standing ground.
        const Cell over = u + 1 > 8 ? Cell{kBreak, false} : at(c, u + 1);
        // A block above that belongs to the group is dug along with it. With the group at heights
        // 1 and 2 and another colour at 3, height 1 is passed over and height 2 answers true.
        if (over.code != kOpen && !cells.count({c, u + 1})) return true;
    }
    return false;
}

std::set<std::pair<int, int>> BoardView::digTakes(int column, int up) const {
    std::set<std::pair<int, int>> taken = group(column, up);
    if (taken.empty() && isGround(at(column, up).code) && !at(column, up).moving)
        taken.insert({column, up});
    return taken;
}

std::vector<BoardView::Fall>
BoardView::fallsAfter(const std::set<std::pair<int, int>>& gone) const {
    constexpr int kHigh = 8;
    std::vector<Fall> falls;
    for (int c = 0; c < 8; ++c) {
        // Bottom up: each block rests on the one under it once that one has come to rest;
        // below the view counts as standing ground.
        int floor = bottom_;
        for (int up = bottom_; up <= kHigh; ++up) {
            const Cell cell = at(c, up);
            if (cell.code == kOpen || gone.count({c, up})) continue;
            if (c == column_ && up == 0) continue;
            const int to = floor;
            if (to < up || cell.moving) falls.push_back({c, up, std::min(to, up)});
            floor = std::min(to, up) + 1;
        }
    }
    return falls;
}

bool BoardView::digUndermines(int column, int up) const {
    bool overHead = false;
    for (int u = 1; u <= 8 && !overHead; ++u) overHead = at(column_, u).code != kOpen;
    if (!overHead) return false;
    const std::set<std::pair<int, int>> gone = digTakes(column, up);
    if (gone.count({column_, -1})) return true;
    for (const Fall& f : fallsAfter(gone))
        if (f.column == column_ && f.from == -1 && f.to < f.from && !at(f.column, f.from).moving)
            return true;
    return false;
}

BoardView BoardView::settledAfter(const std::set<std::pair<int, int>>& gone) const {
    BoardView after = *this;
    for (const auto& cell : gone) after.cells_.erase(cell);
    const std::vector<Fall> falls = fallsAfter(gone);
    for (const Fall& f : falls) after.cells_.erase({f.column, f.from});
    for (const Fall& f : falls) after.cells_[{f.column, f.to}] = {at(f.column, f.from).code, false};
    return after;
}

BoardView::Fall BoardView::landingOn(int digColumn, int digUp, int atColumn, int atUp) const {
    // Only what the dig sets off: a block already on its way there comes anyway.
    const std::vector<Fall> anyway = fallsAfter({});
    for (const Fall& f : fallsAfter(digTakes(digColumn, digUp))) {
        if (f.column != atColumn || f.to != atUp || f.from == f.to) continue;
        const bool coming = std::any_of(anyway.begin(), anyway.end(), [&](const Fall& g) {
            return g.column == f.column && g.from == f.from && g.to == f.to;
        });
        if (!coming) return f;
    }
    return {-1, 0, 0};
}

// Whether digging down ends the drop where the fall coming down the column follows the miner
// with no way out: steel or a hard block under the landing and, on both sides of it, neither
// an open cell nor a block that one dig opens for good.
bool BoardView::digDownEndsInPit() const {
    const BoardView& v = *this;
    const int pc = column_;
    const std::set<std::pair<int, int>> gone = v.digTakes(pc, -1);
    auto hollow = [&](int c, int up) {
        const Cell cell = v.at(c, up);
        return !cell.moving && (cell.code == kOpen || isItem(cell.code) || gone.count({c, up}));
    };
    int landed = -1;
    while (landed > -8 && hollow(pc, landed - 1)) --landed;
    const int floor = v.at(pc, landed - 1).code;
    if (floor != kBreak && floor != kHard) return false;
    // The ground as it will lie once the dig's falls are down: the miner drops faster than
    // they do, and what comes after him must find him gone sideways.
    const BoardView after = v.settledAfter(gone);
    if (after.at(pc, landed).code == kOpen) return false; // nothing follows him down
    for (int d : {-1, 1}) {
        const int c = pc + d;
        const Cell side = after.at(c, landed);
        if (after.at(c, landed + 1).code != kOpen) continue; // whatever is dug, it refills
        if (side.code == kOpen || isItem(side.code)) return false;
        if (isGround(side.code) && side.code < kBreak) return false;
    }
    return true;
}

bool BoardView::pocket(int column, int away) const {
    const auto shut = [&](int c, int up) {
        const int code = at(c, up).code;
        return code == kBreak || code == kHard;
    };
    return shut(column, -1) && shut(column + away, 0);
}

void BoardView::dump() const {
    for (int up = 6; up >= -6; --up) {
        std::fprintf(stderr, "%+3d ", up);
        for (int c = 0; c < 8; ++c) {
            const Cell x = at(c, up);
            if (c == column_ && up == 0)
                std::fprintf(stderr, "  @");
            else if (x.code == kOpen)
                std::fprintf(stderr, "  .");
            else
                std::fprintf(stderr, "%3d%s", x.code, x.moving ? "v" : "");
        }
        std::fprintf(stderr, "\n");
    }
}
