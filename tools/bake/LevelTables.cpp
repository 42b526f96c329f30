// Level tables to level-list plists, with the checks that keep every board and stage playable.
#include "LevelTables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/resources/Plist.h"
#include "game/state/ItemTable.h"

namespace bake {
namespace {

// Two digits are enough because readTable accepts levels 1..99 only: numIcons and 7 give
// "numIcons07".
std::string key(const std::string& column, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%02d", column.c_str(), n);
    return buf;
}

// These columns may hold fractions. The whole-number check in checkBoards passes them over and
// write stores them as reals; a new fractional column has to be named here, or 0.5 would be
// refused.
bool isRealColumn(const std::string& c) {
    return c == "timeDrop" || c == "dropTime";
}

} // namespace

// The list is built on the first call and kept. Its order is the order of the values in each row,
// whatever order the table file uses.
const std::vector<std::string>& LevelTables::boardColumns() {
    // The colours, one count per kind the boards place (a row of the item table each), and
    // the time drop's fall time.
    static const std::vector<std::string> cols = [] {
        std::vector<std::string> c{"numIcons"};
        for (const PlacedKind& kind : kPlacedKinds) c.emplace_back(kind.column);
        c.emplace_back("timeDrop");
        return c;
    }();
    return cols;
}

// checkStory unpacks its values by position, so a change of order here must be made there too.
const std::vector<std::string>& LevelTables::storyColumns() {
    static const std::vector<std::string> cols = {"dropTime", "distance",  "score",     "time",
                                                  "coin",     "clearTime", "clearScore"};
    return cols;
}

// Returns false only when the file cannot be opened. Faults in the content are added to problems
// and reading goes on, so one run reports them together; load judges by that text, not by this
// result.
bool LevelTables::readTable(const std::string& path, const std::string& plist,
                            const std::vector<std::string>& columns, std::string& problems) {
    std::ifstream in(path);
    if (!in) {
        problems += "cannot read " + path + "\n";
        return false;
    }
    Table t{plist, columns, {}};
    std::string line;
    int lineNo = 0;
    bool header = false;
    // Where each expected column stands in the table: its header may name them in any order.
    std::vector<std::size_t> at;
    while (std::getline(in, line)) {
        ++lineNo;
        // Skipped lines still count in lineNo, so messages point at the real line of the file. The
        // first line that is neither empty nor a # line is taken as the header.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ss(line);
        std::vector<std::string> cells;
        std::string cell;
        while (std::getline(ss, cell, '\t')) cells.push_back(cell);
        std::string where = path + ":" + std::to_string(lineNo) + ": ";
        if (!header) {
            header = true;
            for (const std::string& c : columns) {
                // The search begins at the second cell because the first belongs to the level
                // number. That leaves position 0 free to mean "not found".
                auto found = std::find(cells.begin() + (cells.empty() ? 0 : 1), cells.end(), c);
                if (found == cells.end() || std::count(cells.begin(), cells.end(), c) != 1) {
                    problems += where + "the header does not name the column " + c + " once\n";
                    // The placeholder keeps one entry per expected column, so later columns stay
                    // aligned. Rows read 0.0 for it, and the problem just noted makes load fail
                    // anyway.
                    at.push_back(0);
                } else {
                    at.push_back(static_cast<std::size_t>(found - cells.begin()));
                }
            }
            if (cells.size() != columns.size() + 1)
                problems += where + "the header names columns the level lists do not have\n";
            continue;
        }
        if (cells.size() != columns.size() + 1) {
            problems += where + "expected " + std::to_string(columns.size() + 1) + " cells\n";
            continue;
        }
        std::vector<double> values;
        int n = 0;
        try {
            // stoi and stod throw on text without a number and on values out of range. The row is
            // then dropped, and its level is also reported as missing below.
            n = std::stoi(cells[0]);
            for (std::size_t i : at) values.push_back(i == 0 ? 0.0 : std::stod(cells[i]));
        } catch (...) {
            problems += where + "not a number\n";
            continue;
        }
        if (n < 1 || n > 99 || t.rows.count(n)) {
            problems += where + "level " + cells[0] + " is out of 1..99 or given twice\n";
            continue;
        }
        // Values were gathered through at, so they stand in the order of columns: for a header of
        // level, timeDrop, numIcons, the numIcons value is read from cell 2 but stored first.
        t.rows[n] = std::move(values);
    }
    for (int n = 1; n <= 99; ++n)
        if (!t.rows.count(n)) problems += path + ": level " + std::to_string(n) + " is missing\n";
    // The table is kept even when problems were found, so that load can still check the rows that
    // did parse.
    tables_.push_back(std::move(t));
    return true;
}

// Goes by column name rather than position, because the middle columns come from kPlacedKinds and
// may change with it.
void LevelTables::checkBoards(const Table& t, std::string& problems) const {
    for (const auto& [n, v] : t.rows) {
        std::string where = t.plist + " level " + std::to_string(n) + ": ";
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::string& c = t.columns[i];
            if (!isRealColumn(c) && (v[i] < 0 || v[i] != std::floor(v[i])))
                problems += where + c + " must be a whole number of cells, not below 0\n";
            if (c == "numIcons" && (v[i] < 1 || v[i] > 4))
                problems += where + "numIcons out of 1..4\n";
            // Written as "not inside the range" so that NaN, which stod accepts, is refused too.
            // Both bounds are themselves excluded.
            if (c == "timeDrop" && !(v[i] > 0.05 && v[i] < 2.0))
                problems += where + "timeDrop out of 0.05..2 s\n";
        }
    }
}

void LevelTables::checkStory(const Table& t, std::string& problems) const {
    for (const auto& [n, v] : t.rows) {
        std::string where = t.plist + " stage " + std::to_string(n) + ": ";
        double drop = v[0], distance = v[1], score = v[2], time = v[3], coin = v[4],
               clearTime = v[5], clearScore = v[6];
        // Starts at 1 because v[0] is the drop time, the one story value that may be a fraction.
        for (std::size_t i = 1; i < v.size(); ++i)
            if (v[i] < 0 || v[i] != std::floor(v[i]))
                problems += where + t.columns[i] + " must be a whole number, not below 0\n";
        if (!(drop > 0.05 && drop < 2.0)) problems += where + "dropTime out of 0.05..2 s\n";
        if (distance < 1) problems += where + "distance must be at least 1\n";
        if (clearTime < 1) problems += where + "clearTime must be at least 1 s\n";
        // The goal board has room for two goal rows.
        if ((score > 0) + (time > 0) + (coin > 0) > 2) problems += where + "more than two goals\n";
        // A time limit below the two-star time would make the stars unreachable.
        if (time > 0 && time < clearTime + 30)
            problems += where + "time limit under clearTime + 30\n";
        // With a clearScore of 10000, a goal of 14000 passes and 14001 is reported.
        if (score > clearScore + 4000)
            problems += where + "score goal above the three-star score\n";
    }
}

// Call this once on an object, before write: tables are appended to tables_, and nothing clears
// it.
bool LevelTables::load(const std::string& dir, std::string* error) {
    std::string problems;
    readTable(dir + "/LevelList.tsv", "LevelList.plist", boardColumns(), problems);
    readTable(dir + "/LevelListCoin.tsv", "LevelListCoin.plist", boardColumns(), problems);
    readTable(dir + "/LevelListHard.tsv", "LevelListHard.plist", boardColumns(), problems);
    readTable(dir + "/StoryLevelList.tsv", "StoryLevelList.plist", storyColumns(), problems);
    for (const Table& t : tables_) {
        // The plist name picks the check, so it must stay equal to the name passed for the story
        // table above.
        if (t.plist == "StoryLevelList.plist")
            checkStory(t, problems);
        else
            checkBoards(t, problems);
    }
    if (!problems.empty()) {
        if (error) *error = problems;
        return false;
    }
    return true;
}

// Puts each table into one flat dictionary, a key per column and level: the story list's 7 columns
// over 99 stages make 693 entries. A failure ends the run and leaves the earlier files in place;
// with no tables loaded it writes nothing and returns true.
bool LevelTables::write(const std::string& outDir, std::string* error) const {
    for (const Table& t : tables_) {
        moth::plist::Dict d;
        for (const auto& [n, v] : t.rows)
            for (std::size_t i = 0; i < v.size(); ++i) {
                const std::string& c = t.columns[i];
                if (isRealColumn(c))
                    d[key(c, n)] = v[i];
                else
                    d[key(c, n)] = static_cast<int>(v[i]);
            }
        if (!moth::plist::writeFile(outDir + "/" + t.plist, moth::plist::Value(std::move(d)),
                                    error))
            return false;
    }
    return true;
}

} // namespace bake
