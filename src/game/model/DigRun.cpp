// The dig-run model: board generation, drop map, group search, and the rules of a run.
#include "model/DigRun.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/resources/Plist.h"
#include "shell/Format.h"
#include "shell/Warn.h"
#include "state/ArcadeModes.h"
#include "state/BlockBoard.h"
#include "state/ItemTable.h"
#include "state/LevelList.h"

namespace {

// Keeps the state and rules of a dig run without drawing anything. newBoard() fills the board from
// a level list and the dice, measureFalls() counts the gaps under the blocks, blockFalls() and
// blockLands() move and settle them, and findGroup() collects touching blocks of one code. Changes
// that others must see go through emit(), which logs an event and tells the observers before it
// returns. For the clocks, startRun() comes first, then entryDone(), and reachGoal() must precede
// finish().
constexpr int kCells = DigRun::kColumns * DigRun::kRows;
// More colours than there are cell codes would name blocks that do not exist.
constexpr int kMaxIcons = Cell::kCodes;
// The player starts on the top row; a draw for the row under the clear ground's last board
// row folds onto the row below his.
constexpr int kPlacementRows = 50;

// A level list from the shared cache; null when it is missing or unreadable (said once).
std::shared_ptr<const moth::plist::Value> loadLevelList(const std::string& file) {
    LevelList::Failure failure;
    std::shared_ptr<const moth::plist::Value> root = LevelList::load(file, &failure);
    switch (failure.fault) {
    case LevelList::Fault::None:
        break;
    case LevelList::Fault::NotFound:
    case LevelList::Fault::CannotRead:
        warnOnce("level list " + file + " is missing; its counts read as 0");
        break;
    case LevelList::Fault::NotPlist:
    case LevelList::Fault::NotDict: {
        const std::string why =
            failure.fault == LevelList::Fault::NotDict ? "not a dictionary" : failure.error;
        warnOnce("level list " + file + " is unreadable (" + why + "); its counts read as 0");
        break;
    }
    }
    return root;
}

// A level's numbers; what is missing or malformed is said once and read as `fallback`.
class LevelReader {
public:
    LevelReader(const std::string& file, int level)
        : file_(file), level_(level), root_(loadLevelList(file)) {}

    // The key is the format filled with the level: "numIcons%02d" at level 7 looks up
    // "numIcons07". A number outside low to high is clamped, not replaced by the fallback, so a
    // numIcons of 0 with a low of 1 reads as 1.
    int count(const std::string& format, int fallback, int low, int high) const {
        std::string key = formatInt(format.c_str(), level_);
        // No warning here, as loadLevelList has already reported the whole file.
        if (!root_) return fallback;
        const moth::plist::Value* v = root_->find(key);
        // The smallest 64-bit value stands for both a missing key and a value that is not a
        // number. The range is checked in 64 bits, so a huge number is clamped before the cast to
        // int could change it.
        constexpr std::int64_t bad = std::numeric_limits<std::int64_t>::min();
        std::int64_t n = v ? v->asInt(bad) : bad;
        if (n == bad) {
            warnOnce("level list " + file_ + " has no number under " + key + "; read as " +
                     std::to_string(fallback));
            return fallback;
        }
        if (n < low || n > high) {
            std::int64_t clamped = std::clamp<std::int64_t>(n, low, high);
            warnOnce("level list " + file_ + ": " + key + " = " + std::to_string(n) +
                     " is out of range; read as " + std::to_string(clamped));
            return static_cast<int>(clamped);
        }
        return static_cast<int>(n);
    }

private:
    std::string file_;
    int level_;
    std::shared_ptr<const moth::plist::Value> root_;
};

// One depth-first walk; `taken` mirrors the points found so a cell is looked up in O(1).
struct GroupSearch {
    BlockBoard& blocks;
    std::vector<moth::Vec2>& points;
    // The two rows bound the vertical steps of the walk; the columns are bounded by the board
    // itself.
    int code, lowest, highest;
    std::array<bool, kCells> taken{};

    void visit(int c, int r) {
        if (c >= DigRun::kColumns) return; // a start past the last column has nothing beside
        int status = blocks.getGRSpriteStatus(c, r);
        int color = blocks.getGRSpriteColor(c, r);
        if (color != code || status != BlockBoard::kResting || taken[c * DigRun::kRows + r]) return;
        // Marked before walking on. Otherwise two matching neighbours would visit each other
        // without end.
        taken[c * DigRun::kRows + r] = true;
        points.emplace_back(static_cast<float>(c), static_cast<float>(r));
        from(c, r);
    }
    // Left, right, below, above: the order the removal animations follow.
    void from(int column, int row) {
        if (column != 0) visit(column - 1, row);
        if (column < DigRun::kColumns - 1) visit(column + 1, row);
        if (row > lowest) visit(column, row - 1);
        if (row < highest) visit(column, row + 1);
    }
};

} // namespace

// The dice are kept by pointer and not owned, so they must outlive the run.
DigRun::DigRun(RunDice& dice) : dice_(&dice) {
    for (auto& column : board) std::fill(std::begin(column), std::end(column), Cell::kNone);
    clearDropMap();
    clearFalls();
}

void DigRun::clearFalls() {
    for (auto& column : fallingFrom_) std::fill(std::begin(column), std::end(column), kNotFalling);
}

// --- board -----------------------------------------------------------------------------------

void DigRun::newBoard(int lvl, const std::string& file) {
    startY = kTopRow;
    endY = 50;
    hp = kFullLife;
    score = 0;
    totalScore = 0;
    bonusRatio = 1;
    distance = 0;
    time = 0;
    coin = 0;
    storyLevel = 1;
    maxNumY = 49;
    mode = Mode::kStory;
    animation = scoreAnimation = gameOver = comboNow = wait = false;
    attacking = false;
    searchPoints.clear();
    // generate() builds its keys from this member, so it must be set first.
    level = lvl;
    generate(file);
}

int DigRun::randomColumn() const {
    return static_cast<int>(dice_->draw(kColumns));
}

// Reading off the board gives an empty cell, so callers may ask about neighbours without checking
// the edges.
int DigRun::cell(int column, int row) const {
    return onBoard(column, row) ? board[column][row] : Cell::kNone;
}

void DigRun::clearDropMap() {
    for (auto& column : map) std::fill(std::begin(column), std::end(column), 0);
}

// The draws come in a fixed order: a column and a row for each placed block, then a colour for the
// cells still empty, column by column. Changing that order gives another board for the same dice.
void DigRun::generate(const std::string& file) {
    for (auto& column : board) std::fill(std::begin(column), std::end(column), Cell::kNone);
    clearDropMap();
    clearFalls();
    // The clear ground fills the lowest rows of the board. Placed blocks are shifted up by the
    // same number of rows to stay off it.
    for (auto& column : board) std::fill(column, column + kClearGroundRows, Cell::kClearGround);

    LevelReader list(file, level);
    int counts[kPlacedKindCount];
    // The counts are read in the level tables' column order, so a fault names the first.
    for (std::size_t i = 0; i < kPlacedKindCount; ++i)
        counts[i] = list.count(std::string(kPlacedKinds[i].column) + "%02d", 0, 0, kCells);
    // Below 1 there is no colour to draw; one colour keeps the board playable.
    int numIcons = list.count("numIcons%02d", 1, 1, kMaxIcons);

    for (std::size_t i = 0; i < kPlacedKindCount; ++i) {
        for (int n = 0; n < counts[i]; ++n) {
            int column = randomColumn();
            int y = static_cast<int>(dice_->draw(kPlacementRows));
            // The top row is where the player starts; the last draw folds onto the row below.
            int row = y == kPlacementRows - 1 ? kTopRow - 1 : y + kClearGroundRows;
            // A later block may land on an earlier one and replace it, so a count from the list is
            // the most a board can hold of that kind, not a promise.
            board[column][row] = kPlacedKinds[i].code;
        }
    }

    for (int column = 0; column < kColumns; ++column)
        for (int row = 0; row < kRows; ++row)
            if (board[column][row] == Cell::kNone)
                board[column][row] = static_cast<int>(dice_->draw(numIcons));
}

// Sets map for each block to the number of empty cells below it in its column. From the bottom up,
// block, gap, block, gap, gap, block gives 0, 1 and 3 for the three blocks. Empty cells keep 0.
void DigRun::measureFalls() {
    clearDropMap();
    for (int column = 0; column < kColumns; ++column) {
        // Row 0 is counted here because countGapsAbove starts one row higher.
        mapCounter_ = board[column][0] == Cell::kNone ? 1 : 0;
        countGapsAbove(column, 0);
    }
}

// Carries on from mapCounter_ without resetting it, so the caller must first set it to the gaps up
// to and including the given row.
void DigRun::countGapsAbove(int column, int row) {
    if (column < 0 || column >= kColumns || row < 0) return;
    for (int r = row + 1; r < kRows; ++r) {
        if (board[column][r] == Cell::kNone)
            ++mapCounter_;
        else
            map[column][r] = mapCounter_;
    }
}

// Adds to searchPoints the resting blocks of this code connected to the start. The start cell is
// not listed at first; it joins when a matching neighbour walks back to it. A block without a
// match thus gives an empty list, and two matching resting blocks give two points.
void DigRun::findGroup(BlockBoard& blocks, int column, int row, int code) {
    if (column < 0 || row < 0 || column > kColumns || row > kTopRow) return;
    GroupSearch search{blocks, searchPoints, code, std::max(endY, 0),
                       std::min(startY + 20, kTopRow)};
    // Points already listed count as visited, whole cells of the board only.
    for (moth::Vec2 p : searchPoints) {
        int c = static_cast<int>(p.x), r = static_cast<int>(p.y);
        if (c == p.x && r == p.y && onBoard(c, r)) search.taken[c * kRows + r] = true;
    }
    search.from(column, row);
}

// Starts from an empty list, unlike findGroup, which extends the one it finds. The result is a
// copy, so a later search does not change it.
std::vector<moth::Vec2> DigRun::groupAt(BlockBoard* blocks, int column, int row, int code) {
    searchPoints.clear();
    if (blocks) findGroup(*blocks, column, row, code);
    return searchPoints;
}

// --- falls -----------------------------------------------------------------------------------

void DigRun::blockFalls(int column, int row, int cells, double now) {
    DigEvent e{DigEvent::Kind::BlockFalls};
    e.column = column;
    e.row = row;
    e.toRow = row - cells;
    e.code = board[column][row];
    board[column][row - cells] = board[column][row];
    board[column][row] = Cell::kNone;
    // A block falling on further keeps the row it started from, and goes on from where it
    // is shown now.
    const bool further = fallingFrom_[column][row] != kNotFalling;
    const int from = further ? fallingFrom_[column][row] : row;
    FallShown shown;
    // shownRow() reads the fall stored at the old cell, so it has to be asked before that cell is
    // marked as not falling below.
    shown.from = further ? shownRow(column, row, now) : row;
    shown.start = now;
    shown.pause = further ? kFallTurnSeconds : kFallWobbleSeconds;
    // The time is counted from the first row of the whole fall, plus one cell. At 0.3 s a cell, a
    // fall from row 10 to 8 takes 0.9 s; falling on to 7 gives the new leg 0.3 * 4 = 1.2 s.
    shown.seconds = dropTime * (from - e.toRow + 1);
    fallingFrom_[column][row] = kNotFalling;
    fallingFrom_[column][row - cells] = from;
    fallShown_[column][row - cells] = shown;
    emit(e);
}

// Gives the row, with fractions, at which a falling block is drawn. From 10 to 8, half the time
// after the pause gives 9. The clamp holds the block at its start during the pause and at its
// target afterwards, and a fall without duration is shown as landed.
double DigRun::shownRow(int column, int row, double now) const {
    if (!isFalling(column, row)) return row;
    const FallShown& f = fallShown_[column][row];
    const double part = f.seconds > 0 ? (now - f.start - f.pause) / f.seconds : 1.0;
    return f.from - std::clamp(part, 0.0, 1.0) * (f.from - row);
}

// Ends the fall and returns the group to remove, or an empty list when fewer than three blocks
// match. The landing is told before the search, so it is reported even when nothing is removed.
// Removing the group is left to the caller.
std::vector<moth::Vec2> DigRun::blockLands(BlockBoard* blocks, int column, int row, int code,
                                           bool resting) {
    if (onBoard(column, row)) fallingFrom_[column][row] = kNotFalling;
    DigEvent e{DigEvent::Kind::BlockLands};
    e.column = column;
    e.row = row;
    e.code = code;
    emit(e);
    // Only colour, steel and hard blocks join a group; items and clear ground never do.
    if (code >= Cell::kClearGround || !resting) return {};
    std::vector<moth::Vec2> group = groupAt(blocks, column, row, code);
    constexpr std::size_t kShortestChain = 3;
    if (group.size() < kShortestChain) return {};
    return group;
}

// Empties a cell without telling the observers; removeBlock does the same with an event. Both also
// end a fall kept for the cell, so that a later block there does not take over its start row.
void DigRun::clearCell(int column, int row) {
    if (!onBoard(column, row)) return;
    board[column][row] = Cell::kNone;
    fallingFrom_[column][row] = kNotFalling;
}

void DigRun::changeCell(int column, int row, int code) {
    if (onBoard(column, row)) board[column][row] = code;
}

void DigRun::removeBlock(int column, int row, int code, int chain, DigEvent::Cause cause) {
    // The event goes out even for a cell off the board; just the board change is skipped.
    if (onBoard(column, row)) {
        board[column][row] = Cell::kNone;
        fallingFrom_[column][row] = kNotFalling;
    }
    DigEvent e{DigEvent::Kind::BlockRemoved};
    e.column = column;
    e.row = row;
    e.code = code;
    e.chain = chain;
    e.cause = cause;
    emit(e);
}

void DigRun::blockCleared() {
    score += kBlockPoints * bonusRatio;
    scoreChanged();
    scoreAnimation = true;
}

// --- moves -----------------------------------------------------------------------------------

void DigRun::descend() {
    int s = startY;
    if (s > 4) {
        ++distance;
        DigEvent e{DigEvent::Kind::DepthChanged};
        e.value = distance;
        emit(e);
    }
    endY = s > 4 ? s - 5 : 0;
    startY = s - 1;
}

void DigRun::hardBlockBroken(int column, int row, moth::Vec2 at) {
    removeBlock(column, row, Cell::kHard, 1, DigEvent::Cause::HardBlock);
    damage(kHardBlockDamage, at, true);
}

// --- items -----------------------------------------------------------------------------------

namespace {

DigEvent itemEvent(int code, int column, int row, moth::Vec2 at) {
    DigEvent e{DigEvent::Kind::ItemTaken};
    e.code = code;
    e.column = column;
    e.row = row;
    e.at = at;
    return e;
}

DigEvent areaEvent(int code, int column, int row) {
    DigEvent e{DigEvent::Kind::AreaEffect};
    e.code = code;
    e.column = column;
    e.row = row;
    return e;
}

} // namespace

// Applies the item's effect, then reports the item and adds its points, so observers hear of the
// effect first. Returns true if the item started an attack. A code without an effect returns false
// and changes nothing.
bool DigRun::takeItem(int code, int column, int row, moth::Vec2 at) {
    const PlacedKind* kind = placedKind(code);
    if (kind == nullptr || kind->effect == ItemEffect::None) return false;
    bool attackStarted = false;
    switch (kind->effect) {
    case ItemEffect::Cure:
        cure(code, at);
        break;
    case ItemEffect::Coin:
        if (coin <= kMostRunCoins) {
            coin += 1;
            DigEvent e{DigEvent::Kind::CoinsChanged};
            e.value = static_cast<int>(coin);
            emit(e);
        }
        break;
    case ItemEffect::TimeDrop:
        startTimeDrop();
        break;
    case ItemEffect::SlowDrain:
        slowDrain = true;
        break;
    case ItemEffect::Attack: {
        // The gauge fills in steps of kAttackStep. On reaching kAttackFull it starts the attack
        // and drops back to 0, so what goes beyond full is not carried over.
        int gauge = attackGauge_ + kAttackStep;
        if (gauge >= kAttackFull) {
            attackRow_ = row;
            attacking = true;
            DigEvent e{DigEvent::Kind::AttackStarted};
            e.row = row;
            e.column = column;
            emit(e);
            gauge = 0;
            attackStarted = true;
        }
        setAttackGauge(gauge);
        break;
    }
    case ItemEffect::Random:
        // A random column number serves as the outcome, so the odds depend on kColumns.
        randomOutcome(randomColumn(), column, row, at);
        break;
    case ItemEffect::Star:
    case ItemEffect::Thunder:
    case ItemEffect::Bomb:
        emit(areaEvent(code, column, row));
        break;
    case ItemEffect::Treasure:
    case ItemEffect::None:
        break;
    }
    emit(itemEvent(code, column, row, at));
    score += kind->points;
    scoreChanged();
    return attackStarted;
}

// Outcomes 0 to 2 cure, 3 to 5 give a coin, 6 slows the drain or starts a time drop, and 7 sets
// off an area effect; other numbers do nothing. The ItemTaken event sent here names what was won,
// and takeItem then sends another for the random item itself.
void DigRun::randomOutcome(int outcome, int column, int row, moth::Vec2 at) {
    if (outcome >= 0 && outcome <= 2) {
        // Just the draw 0 out of 0 to 20 gives the full cure.
        int code = dice_->drawBetween(0, 20) == 0 ? Cell::kMaxLife : Cell::kLife;
        cure(code, at);
        emit(itemEvent(code, column, row, at));
    } else if (outcome >= 3 && outcome <= 5) {
        emit(itemEvent(Cell::kCoin, column, row, at));
        if (coin <= kMostRandomCoins) {
            coin += 1;
            DigEvent e{DigEvent::Kind::CoinsChanged};
            e.value = static_cast<int>(coin);
            emit(e);
        }
    } else if (outcome == 6) {
        if (dice_->drawBetween(0, 1) == 1) {
            slowDrain = true;
            emit(itemEvent(Cell::kTimeLife, column, row, at));
        } else {
            startTimeDrop();
            emit(itemEvent(Cell::kTimeDrop, column, row, at));
        }
    } else if (outcome == 7) {
        static constexpr int kAreas[] = {Cell::kBomb, Cell::kThunder, Cell::kStar};
        int code = kAreas[dice_->drawBetween(0, 2)];
        emit(areaEvent(code, column, row));
        emit(itemEvent(code, column, row, at));
    }
}

std::vector<moth::Vec2> DigRun::starCells(int row) {
    std::vector<moth::Vec2> cells;
    for (int c = 0; c < kColumns; ++c) cells.emplace_back(float(c), float(row));
    return cells;
}

std::vector<moth::Vec2> DigRun::thunderCells(int column, int row) {
    int low = 0, high = 0;
    if (row <= 3) {
        low = 0;
        high = row + 3;
    } else if (row <= 46) {
        low = row - 3;
        high = row + 3;
    } else {
        low = row - 3;
        high = row;
    }
    std::vector<moth::Vec2> cells;
    // The upper bound is left out: a start at row 10 has low 7 and high 13 and lists rows 7 to 12.
    // Near the bottom low stays at 0, so row 2 lists 0 to 4.
    for (int r = low; r < high; ++r) cells.emplace_back(float(column), float(r));
    return cells;
}

// Lists the centre first and then its neighbours, leaving out those beyond the edges. A bomb at
// (0, 0) gives four cells: (0, 0), (0, 1), (1, 1) and (1, 0).
std::vector<moth::Vec2> DigRun::bombCells(int x, int y) {
    std::vector<moth::Vec2> cells;
    auto add = [&cells](int c, int r) { cells.emplace_back(float(c), float(r)); };
    constexpr int kLastColumn = kColumns - 1;
    constexpr int kHighestRow = 49; // the bomb reaches no higher than the rows dug through
    add(x, y);
    if (y < kHighestRow) add(x, y + 1);
    if (x > 0) add(x - 1, y);
    if (x > 0 && y < kHighestRow) add(x - 1, y + 1);
    if (x < kLastColumn && y < kHighestRow) add(x + 1, y + 1);
    if (x < kLastColumn) add(x + 1, y);
    if (x < kLastColumn && y > 0) add(x + 1, y - 1);
    if (y > 0) add(x, y - 1);
    if (x > 0 && y > 0) add(x - 1, y - 1);
    return cells;
}

// Changes the pace for falls that start from now on; a fall under way keeps the duration stored in
// its FallShown. timeDropTick() brings the old pace back.
void DigRun::startTimeDrop() {
    dropTime = levelReal("LevelList.plist", "timeDrop%02d", level);
    emit(DigEvent{DigEvent::Kind::TimeDropStarted});
}

// Expects one call a second while a time drop runs. The first call reports it as shown, and the
// one that brings the count to 0 resets the count, restores the pace and returns true, so the
// caller can stop ticking.
bool DigRun::timeDropTick() {
    if (timeDropCount == kTimeDropSeconds) emit(DigEvent{DigEvent::Kind::TimeDropShown});
    --timeDropCount;
    if (timeDropCount > 0) return false;
    timeDropCount = kTimeDropSeconds;
    dropTime = restoredDropTime;
    emit(DigEvent{DigEvent::Kind::TimeDropEnded});
    return true;
}

void DigRun::endAttack() {
    attacking = false;
    emit(DigEvent{DigEvent::Kind::AttackEnded});
}

void DigRun::setAttackGauge(int value) {
    attackGauge_ = value;
    DigEvent e{DigEvent::Kind::AttackGauge};
    e.value = value;
    emit(e);
}

// --- life ------------------------------------------------------------------------------------

void DigRun::damage(int amount, moth::Vec2 at, bool byBlock) {
    DigEvent e{DigEvent::Kind::LifeChanged};
    e.previous = hp;
    hp = std::max(hp - amount, 0);
    e.value = hp;
    e.at = at;
    e.cause = byBlock ? DigEvent::Cause::HardBlock : DigEvent::Cause::LifeOut;
    emit(e);
}

// A code that is no cure adds 0 but still sends the event. Life is capped at kFullLife: with 5
// points missing, a cure of 20 adds 5.
void DigRun::cure(int code, moth::Vec2 at) {
    const PlacedKind* kind = placedKind(code);
    int amount = kind && kind->effect == ItemEffect::Cure ? kind->amount : 0;
    DigEvent e{DigEvent::Kind::LifeChanged};
    e.previous = hp;
    e.code = code;
    int life = hp + amount;
    if (life > kFullLife - 1) life = kFullLife;
    hp = life;
    e.value = hp;
    e.at = at;
    emit(e);
}

void DigRun::lifeTick() {
    if (slowDrain) {
        if (hp <= 0) lose(DigEvent::Cause::LifeOut);
        --slowDrainCount;
        if (slowDrainCount <= 0) {
            // The tick that ends the slow drain takes no life, and the count is refilled for the
            // next one.
            slowDrain = false;
            slowDrainCount = kSlowDrainSeconds;
            return;
        }
        // A slow drain takes one point in three seconds.
        if (slowDrainCount % 3 != 0) return;
    }
    if (hp <= 1) lose(DigEvent::Cause::LifeOut);
    damage(1);
}

// The crush is told before the loss, so observers know the block by the time RunLost arrives.
void DigRun::crush(int column, int row, int code) {
    DigEvent e{DigEvent::Kind::Crushed};
    e.column = column;
    e.row = row;
    e.code = code;
    emit(e);
    lose(DigEvent::Cause::Crushed);
}

void DigRun::lose(DigEvent::Cause cause) {
    // A time of 0 marks a lost run; beatsRecord() refuses it for records where lower is better.
    time = 0;
    gameOver = true;
    DigEvent e{DigEvent::Kind::RunLost};
    e.cause = cause;
    emit(e);
}

// --- the run ---------------------------------------------------------------------------------

void DigRun::startRun(int goal, bool zeroIsReached, bool timed, double startDropTime) {
    goalDepth_ = goal;
    zeroIsReached_ = zeroIsReached;
    timed_ = timed;
    animation = false;
    gameOver = false;
    startTime_ = endTime_ = 0;
    goalReached_ = false;
    timeDropCount = kTimeDropSeconds;
    slowDrainCount = kSlowDrainSeconds;
    slowDrain = false;
    dropTime = startDropTime;
    restoredDropTime = startDropTime;
    attackGauge_ = 0;
    attackRow_ = 0;
    log_.clear();
}

void DigRun::entryDone(double now) {
    startTime_ = now;
    emit(DigEvent{DigEvent::Kind::RunStarted});
}

// A goal of 0 or less means no goal at all unless zeroIsReached_ is set; then a depth of 0 already
// meets a goal of 0.
bool DigRun::goalMet() const {
    if (goalDepth_ <= 0 && !zeroIsReached_) return false;
    return distance >= goalDepth_;
}

// Stops the clock but does not end the run: gameOver is set later, by finish().
void DigRun::reachGoal(double now) {
    endTime_ = now;
    goalReached_ = true;
    DigEvent e{DigEvent::Kind::GoalReached};
    e.seconds = endTime_ - startTime_;
    e.value = distance;
    emit(e);
}

void DigRun::clearGroundDug() {
    emit(DigEvent{DigEvent::Kind::ClearGroundDug});
}

void DigRun::finish() {
    // Uses the end time stored by reachGoal(). Without that call endTime_ would still be 0 and the
    // result negative.
    time = endTime_ - startTime_;
    gameOver = true;
    DigEvent e{DigEvent::Kind::RunFinished};
    e.seconds = time;
    emit(e);
}

// Gives 0 until entryDone() has set a start, the running time after that, and the fixed result
// once the goal is reached. A start at 60 and a goal at 95 give 35 however late the call comes.
double DigRun::runSeconds(double now) const {
    if (startTime_ <= 0) return 0;
    return (endTime_ > 0 ? endTime_ : now) - startTime_;
}

// With lowerIsBetter, a best of 95 is beaten by 90 but not by 95, so a tie keeps the old record.
bool DigRun::beatsRecord(const ArcadeRecord& record, double best, double value) {
    constexpr double kUnreadable = -1; // the store could not be read: keep what it holds
    if (best == kUnreadable) return false;
    if (record.lowerIsBetter) return value != 0 && best > value; // 0: no time, a run lost
    return static_cast<int>(best) < value;
}

// Compares and reports but stores nothing; a true result tells the caller that the value is a new
// record.
bool DigRun::settleRecord(const ArcadeRecord& record, int stat, double best, double value) {
    if (!beatsRecord(record, best, value)) return false;
    DigEvent e{DigEvent::Kind::RecordBeaten};
    e.code = stat;
    e.seconds = value;
    e.previousValue = best;
    emit(e);
    return true;
}

double DigRun::levelReal(const std::string& file, const char* format, int n) {
    // The shared parsed list: the board set-up has read it already, a time drop parses nothing.
    std::shared_ptr<const moth::plist::Value> root = LevelList::load(file);
    std::string key = formatInt(format, n);
    const moth::plist::Value* value = root ? root->find(key) : nullptr;
    // A missing list, a missing key and a value that is no number all become -1, so the one test
    // below catches them together with 0 and negative times. A pace of 0 or less would leave falls
    // without a duration.
    double result = value ? value->asReal(-1.0) : -1.0;
    if (result <= 0.0) {
        constexpr double kSafeFallTime = 0.3; // keeps the board playable
        warnOnce(file + " has no usable \"" + key + "\"; falls take 0.3 s per cell");
        return kSafeFallTime;
    }
    return result;
}

// --- observers -------------------------------------------------------------------------------

void DigRun::addObserver(DigRunObserver* observer) {
    // Adding an observer twice has no effect, so it is not told of the same event twice.
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void DigRun::removeObserver(DigRunObserver* observer) {
    // Emptied rather than erased: an observer may leave while an event is being told.
    std::replace(observers_.begin(), observers_.end(), observer,
                 static_cast<DigRunObserver*>(nullptr));
}

// Hands over the log and leaves it empty, so an event is returned by one call at most.
std::vector<DigEvent> DigRun::takeEvents() {
    std::vector<DigEvent> taken;
    taken.swap(log_);
    return taken;
}

void DigRun::scoreChanged() {
    DigEvent e{DigEvent::Kind::ScoreChanged};
    e.value = score;
    emit(e);
}

// Takes the event by value, so the reference given to observers stays valid when a nested event
// makes the log grow or shrink.
void DigRun::emit(DigEvent event) {
    // A log that nobody empties loses its older half on reaching kLogSize, which bounds its memory
    // and keeps the latest events.
    if (log_.size() >= kLogSize) log_.erase(log_.begin(), log_.begin() + kLogSize / 2);
    log_.push_back(event);
    // By index: an observer told of this event may add or remove observers, or cause more
    // events, which are told at once, inside this one.
    ++telling_;
    // The size is read anew at each step, so an observer added during the telling hears this event
    // too, and slots emptied by removeObserver are passed over.
    for (std::size_t i = 0; i < observers_.size(); ++i)
        if (DigRunObserver* o = observers_[i]) o->runEvent(event);
    // Emptied slots are erased when the outermost telling ends. Erasing inside a nested one would
    // shift the list under the loops still running and make them skip observers.
    if (--telling_ == 0)
        observers_.erase(std::remove(observers_.begin(), observers_.end(), nullptr),
                         observers_.end());
}
