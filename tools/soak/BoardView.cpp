// Reading the board around the miner from the dig-run model.
#include "BoardView.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "model/DigRun.h"

using namespace cells;

BoardView::BoardView(const DigRun& run) {
    column_ = run.playerColumn;
    const int minerRow = run.startY + 1;
    constexpr int kReach = 8; // rows above and below the miner the bot looks at
    for (int c = 0; c < DigRun::kColumns; ++c) {
        for (int r = 0; r < DigRun::kRows; ++r) {
            const int code = run.board[c][r];
            if (code == kOpen) continue;
            const bool moving = run.isFalling(c, r);
            const int up = (moving ? run.fallingFromRow(c, r) : r) - minerRow;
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
    return v;
}

BoardView::Cell BoardView::at(int column, int up) const {
    if (column < 0 || column > 7) return {kBreak, false};
    auto it = cells_.find({column, up});
    return it == cells_.end() ? Cell{} : it->second;
}

int BoardView::threat(int column) const {
    // Over an open cell nothing stays up: a block there is falling, or wobbling before its
    // fall. What stands on a block stays there; a falling item is no threat.
    const Cell here = at(column, 0);
    if (column != column_ && here.code != kOpen && !isItem(here.code) && !here.moving) return 0;
    // An item holds up what stands on it until it is picked up; then that wobbles first.
    const int delay = isItem(here.code) && !here.moving ? 3 : 0;
    for (int up = 1; up <= 8; ++up) {
        const Cell cell = at(column, up);
        if (cell.code == kOpen || isItem(cell.code)) continue;
        return up + delay;
    }
    return 0;
}

bool BoardView::stepBlocked(int column) const {
    for (int up = -1; up <= 1; ++up)
        if (at(column, up).moving && isGround(at(column, up).code)) return true;
    return false;
}

std::set<std::pair<int, int>> BoardView::group(int column, int up) const {
    const Cell start = at(column, up);
    if (start.moving || start.code < 0 || start.code >= kBreak) return {};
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
        if (over.code != kOpen && !cells.count({c, u + 1})) return true;
    }
    return false;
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
