// The digging game's state singleton: run properties, store records, the stage-record file,
// board generation, the drop map and the same-colour group search.
#include "state/GameSettings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/resources/Plist.h"
#include "shell/Format.h"
#include "shell/Util.h"
#include "state/ArcadeModes.h"
#include "state/BlockBoard.h"
#include "state/LevelList.h"
#include "state/SoundSettings.h"
#include "state/StoreRecords.h"

namespace {

// The destructor is protected and not virtual; the one instance is of this final type.
class SettingsInstance final : public GameSettings {
public:
    SettingsInstance() = default;
    ~SettingsInstance() = default;
};

SettingsInstance* g_settings = nullptr;

constexpr const char* kStageFile = "FindWord.plist";
constexpr int kStageEntries = 98;
constexpr int kStoryStages = 99;
constexpr int kTopRow = GameSettings::kRows - 1;
constexpr int kClearGroundRows = 5;
constexpr int kCellSize = 40;

moth::Store& store() {
    return moth::engine().store();
}

std::string stagePath() {
    return moth::engine().files().writablePath() + kStageFile;
}

std::string stageKey(int stage) {
    return formatInt("clear%02d", stage);
}

// The stage-record file as a dictionary, or nothing when it is missing or not a dictionary.
std::optional<moth::plist::Dict> readStageFile() {
    std::string path = stagePath();
    if (!moth::engine().files().exists(path)) return std::nullopt;
    moth::plist::ParseResult read = moth::plist::readFile(path);
    if (!read.ok() || !read.value.isDict()) {
        // Damaged since start-up: left as it is; the next start sets it aside.
        std::string why = read.ok() ? "not a dictionary" : read.error;
        if (why.find(path) == std::string::npos) why = path + ": " + why;
        warnOnce("stage records " + why + "; stars read as 0 and are not written");
        return std::nullopt;
    }
    return read.value.dict();
}

// A stage-record file that is there but holds no dictionary would refuse every star from now
// on. It is moved aside (the stars in it may still be mended by hand) and a fresh one begins.
// True when the file was set aside.
bool setAsideBadStageFile() {
    std::string path = stagePath();
    if (!moth::engine().files().exists(path)) return false;
    moth::plist::ParseResult read = moth::plist::readFile(path);
    if (read.ok() && read.value.isDict()) return false;
    std::string why = read.ok() ? "not a dictionary" : read.error;
    if (why.find(path) == std::string::npos) why = path + ": " + why;
    // Its own name beside earlier copies: a second fault must not replace the first's copy.
    const std::string outcome = moth::Store::setAside(path);
    if (outcome.rfind("kept as ", 0) != 0) {
        warnOnce("stage records " + why + "; it " + outcome +
                 "; stars read as 0 and are not written");
        return false;
    }
    warnOnce("stage records " + why + "; " + outcome + ", a fresh record file begins");
    return true;
}

// A stage's stars as the file holds them; anything but 0..3 reads as 0, said once.
int starsIn(const moth::plist::Dict& dict, int stage) {
    auto it = dict.find(stageKey(stage));
    if (it == dict.end()) return 0;
    constexpr std::int64_t bad = std::numeric_limits<std::int64_t>::min();
    const std::int64_t n = it->second.asInt(bad);
    if (n >= 0 && n <= 3) return static_cast<int>(n);
    // As the stage select shows a damaged entry: no stars.
    warnOnce("stage records: " + stageKey(stage) + " = '" + it->second.asString() +
             "' is not 0..3 stars; read as 0");
    return 0;
}

void writeStageFile(const moth::plist::Dict& dict) {
    std::string error;
    // Atomic: a crash mid-write leaves the previous stars in place.
    if (!moth::plist::writeFile(stagePath(), moth::plist::Value(dict), &error))
        warnOnce("cannot write " + stagePath() + ": " + error);
}

int localDateNumber() {
    std::time_t now = static_cast<std::time_t>(std::floor(gettimeofday_sec()));
    std::tm local{};
    localtime_r(&now, &local);
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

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

    int count(const char* format, int fallback, int low, int high) const {
        std::string key = formatInt(format, level_);
        if (!root_) return fallback;
        const moth::plist::Value* v = root_->find(key);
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

constexpr int kCells = GameSettings::kColumns * GameSettings::kRows;
// More colours than there are cell codes would name blocks that do not exist.
constexpr int kMaxIcons = Cell::kCodes;

} // namespace

// --- singleton ---------------------------------------------------------------------------

GameSettings* GameSettings::sharedSettings() {
    if (!g_settings) g_settings = new SettingsInstance();
    return g_settings;
}

bool GameSettings::exists() {
    return g_settings != nullptr;
}

void GameSettings::end() {
    delete g_settings;
    g_settings = nullptr;
}

GameSettings::GameSettings() {
    using K = moth::Store::Kind;
    constexpr double kMostInt = std::numeric_limits<int>::max();
    // Far above what play earns, and short enough for every label that shows it.
    constexpr double kMostCoins = 999999999;
    constexpr double kMostLives = 999999999;
    // A record of -1 is one no run beats; anything lower is damage.
    constexpr double kNever = -1;
    const double today = localDateNumber();
    // The arcade modes' records first, then the rest in first-start order; the ranges are what
    // the screens can show and the rules produce.
    std::vector<RecordRule> records;
    for (const ArcadeMode& mode : kArcadeModes)
        for (int i = 0; i < mode.recordCount; ++i) {
            const ArcadeRecord& r = mode.records[i];
            // A time starts at the worst one a record can hold; scores and depths at 0.
            records.push_back({r.key, r.real ? K::Double : K::Int, r.firstValue, kNever,
                               r.lowerIsBetter ? r.firstValue : kMostInt});
        }
    const std::vector<RecordRule> rest = {
        {"BestInfiniteScore", K::Double, 0, kNever, kMostInt}, // old saves'; no mode records it
        {SoundSettings::kSwitchKey, K::Bool, 1, 0, 1},
        // Written once chosen: a store from before the levels stays as it was.
        {SoundSettings::kMusicLevelKey, K::Int, kSoundLevelCount - 1, 0, kSoundLevelCount - 1,
         false},
        {SoundSettings::kEffectsLevelKey, K::Int, kSoundLevelCount - 1, 0, kSoundLevelCount - 1,
         false},
        {"VibrationKey", K::Bool, 1, 0, 1},
        {"LevelKey", K::Int, 1, 1, kStoryStages + 1},
        {"StageKey", K::Int, 1, 1, kStoryStages},
        {"FirstKey", K::Bool, 1, 0, 1},
        {"LoginTimeKey", K::Int, today, 0, kMostInt},
        {"TotalCoinKey", K::Double, 0, 0, kMostCoins},
        {"HelpKey", K::Bool, 0, 0, 1},
        // A life cannot have been spent in the future (a day's slack for clock changes).
        {"DeadKey", K::Double, 0, 0, gettimeofday_sec() + 86400},
        {"LifeKey", K::Int, 5, 0, kMostLives},
        {"NumStarKey", K::Int, 0, 0, 3 * kStageEntries},
    };
    records.insert(records.end(), rest.begin(), rest.end());
    moth::Store& s = store();
    StoreRecords::settle(s, records);
    // Present but false: the defaults of the keys that were absent are in; it is not new now.
    if (!s.getBool("FirstKey")) {
        s.setBool("FirstKey", true);
        s.flush();
    }
    if (setAsideBadStageFile() || !isStagePlistExist()) writeStagePlistFirstTime();
    initGame(1, "LevelList.plist");
}

// --- run properties ----------------------------------------------------------------------

int GameSettings::getHP() {
    return hp;
}
void GameSettings::setHP(int v) {
    hp = v;
}
int GameSettings::getScore() {
    return score;
}
void GameSettings::setScore(int v) {
    score = v;
}
int GameSettings::getTotalScore() {
    return totalScore;
}
void GameSettings::setTotalScore(int v) {
    totalScore = v;
}
int GameSettings::getTurnCount() {
    return turnCount;
}
void GameSettings::setTurnCount(int v) {
    turnCount = v;
}
int GameSettings::getBonusRatio() {
    return bonusRatio;
}
void GameSettings::setBonusRatio(int v) {
    bonusRatio = v;
}
int GameSettings::getMyLevel() {
    return level;
}
void GameSettings::setMyLevel(int v) {
    level = v;
}
int GameSettings::getDistance() {
    return distance;
}
void GameSettings::setDistance(int v) {
    distance = v;
}
double GameSettings::getTime() {
    return time;
}
void GameSettings::setTime(double v) {
    time = v;
}
double GameSettings::getCoin() {
    return coin;
}
void GameSettings::setCoin(double v) {
    coin = v;
}
int GameSettings::getStoryLevel() {
    return storyLevel;
}
void GameSettings::setStoryLevel(int v) {
    storyLevel = v;
}
bool GameSettings::getAnimation() {
    return animation;
}
void GameSettings::setAnimation(bool v) {
    animation = v;
}
bool GameSettings::getScoreAnimation() {
    return scoreAnimation;
}
void GameSettings::setScoreAnimation(bool v) {
    scoreAnimation = v;
}
bool GameSettings::getGameOver() {
    return gameOver;
}
void GameSettings::setGameOver(bool v) {
    gameOver = v;
}
bool GameSettings::getComboNow() {
    return comboNow;
}
void GameSettings::setComboNow(bool v) {
    comboNow = v;
}
bool GameSettings::getWait() {
    return wait;
}
void GameSettings::setWait(bool v) {
    wait = v;
}
int GameSettings::getMaxNumY() {
    return maxNumY;
}
void GameSettings::setMaxNumY(int v) {
    maxNumY = v;
}
int GameSettings::getMode() {
    return mode;
}
void GameSettings::setMode(int v) {
    mode = v;
}

// --- persistent records ------------------------------------------------------------------

bool GameSettings::getSound() {
    return SoundSettings::soundOn();
}
void GameSettings::setSound(bool v) {
    SoundSettings::setSoundOn(v);
}
bool GameSettings::getVibration() {
    return store().getBool("VibrationKey");
}
void GameSettings::setVibration(bool v) {
    store().setBool("VibrationKey", v);
    store().flush();
}
bool GameSettings::getHelp() {
    return store().getBool("HelpKey");
}
void GameSettings::setHelp(bool v) {
    store().setBool("HelpKey", v);
    store().flush();
}
int GameSettings::getPuzzleLevel() {
    return store().getInt("LevelKey");
}
void GameSettings::setPuzzleLevel(int v) {
    store().setInt("LevelKey", v);
    store().flush();
}
int GameSettings::getStage() {
    return store().getInt("StageKey");
}
// The one setter that leaves the flush to the next record written.
void GameSettings::setStage(int v) {
    store().setInt("StageKey", v);
}
int GameSettings::getLife() {
    return store().getInt("LifeKey");
}
void GameSettings::setLife(int v) {
    store().setInt("LifeKey", v);
    store().flush();
}
double GameSettings::getDeadTime() {
    return store().getDouble("DeadKey");
}
void GameSettings::setDeadTime() {
    store().setDouble("DeadKey", gettimeofday_sec());
    store().flush();
}
double GameSettings::getTotalCoin() {
    return store().getDouble("TotalCoinKey");
}
void GameSettings::setTotalCoin(double v) {
    store().setDouble("TotalCoinKey", v);
    store().flush();
}
int GameSettings::getNumStar() {
    return store().getInt("NumStarKey");
}
void GameSettings::setNumStar(int v) {
    store().setInt("NumStarKey", v);
    store().flush();
}
int GameSettings::getBestScore() {
    return store().getInt("BestScore");
}
void GameSettings::setBestScore(int v) {
    store().setInt("BestScore", v);
    store().flush();
}
int GameSettings::getBestDistance() {
    return store().getInt("BestDistance");
}
void GameSettings::setBestDistance(int v) {
    store().setInt("BestDistance", v);
    store().flush();
}
double GameSettings::getRecord(const ArcadeRecord& record) {
    return record.real ? store().getDouble(record.key) : store().getInt(record.key);
}

void GameSettings::setRecord(const ArcadeRecord& record, double v) {
    if (record.real) {
        store().setDouble(record.key, v);
    } else {
        store().setInt(record.key, static_cast<int>(v));
    }
}

bool GameSettings::beatsRecord(const ArcadeRecord& record, double best, double value) {
    if (best == -1) return false; // the store could not be read: keep what it holds
    if (record.lowerIsBetter) return value != 0 && best > value; // 0: no time, a run lost
    return static_cast<int>(best) < value;
}

double GameSettings::getBestFiveHundredScore() {
    return store().getDouble("BestFiveScore");
}
void GameSettings::setBestFiveHundredScore(double v) {
    store().setDouble("BestFiveScore", v);
    store().flush();
}
double GameSettings::getBestThousandScore() {
    return store().getDouble("BestThousandScore");
}
void GameSettings::setBestThousandScore(double v) {
    store().setDouble("BestThousandScore", v);
    store().flush();
}
double GameSettings::getBestInfiniteScore() {
    return store().getDouble("BestInfiniteScore");
}
void GameSettings::setBestInfiniteScore(double v) {
    store().setDouble("BestInfiniteScore", v);
    store().flush();
}
double GameSettings::getBestTime() {
    return store().getDouble("BestTime");
}
void GameSettings::setBestTime(double v) {
    store().setDouble("BestTime", v);
    store().flush();
}

// --- stage-record file -------------------------------------------------------------------

bool GameSettings::isStagePlistExist() {
    return moth::engine().files().exists(stagePath());
}

void GameSettings::writeStagePlistFirstTime() {
    moth::plist::Dict dict;
    for (int stage = 1; stage <= kStageEntries; ++stage) dict[stageKey(stage)] = "0";
    writeStageFile(dict);
}

void GameSettings::writeStagePlist(int stage, const std::string& text) {
    // Not recreated here: a missing file is rebuilt at the next construction.
    std::optional<moth::plist::Dict> dict = readStageFile();
    if (!dict) return;
    (*dict)[stageKey(stage)] = text;
    writeStageFile(*dict);
}

std::string GameSettings::getStagePlist(int stage) {
    std::optional<moth::plist::Dict> dict = readStageFile();
    if (!dict) return "0";
    return std::to_string(starsIn(*dict, stage));
}

int GameSettings::checkNumStars() {
    std::optional<moth::plist::Dict> dict = readStageFile();
    if (!dict) return 0;
    int total = 0;
    for (int stage = 1; stage <= kStageEntries; ++stage) total += starsIn(*dict, stage);
    return total;
}

// --- board -------------------------------------------------------------------------------

void GameSettings::initGame(int lvl, const std::string& file) {
    startY = kTopRow;
    endY = 50;
    hp = 100;
    score = 0;
    totalScore = 0;
    bonusRatio = 1;
    distance = 0;
    time = 0;
    coin = 0;
    storyLevel = 1;
    maxNumY = 49;
    mode = 4;
    animation = scoreAnimation = gameOver = comboNow = wait = false;
    attacking = false;
    searchPoints.clear();
    level = lvl;
    initBoard(file);
}

int GameSettings::getRandomXpoint() {
    return static_cast<int>(Util::sharedUtil()->getRand(8));
}

void GameSettings::initMap() {
    for (auto& column : map) std::fill(std::begin(column), std::end(column), 0);
}

void GameSettings::initBoard(const std::string& file) {
    for (auto& column : board) std::fill(std::begin(column), std::end(column), -1);
    initMap();
    for (auto& column : board) std::fill(column, column + kClearGroundRows, 6);

    LevelReader list(file, level);
    auto count = [&](const char* format) { return list.count(format, 0, 0, kCells); };
    int numLife = count("numLife%02d");
    int numMax = count("numMax%02d");
    int numBomb = count("numBomb%02d");
    int numTDrop = count("numTDrop%02d");
    int numTLife = count("numTLife%02d");
    int numHard = count("numHard%02d");
    // Below 1 there is no colour to draw; one colour keeps the board playable.
    int numIcons = list.count("numIcons%02d", 1, 1, kMaxIcons);
    int numAtk = count("numAtk%02d");
    int numCoin = count("numCoin%02d");
    int numStar = count("numStar%02d");
    int numThunder = count("numThunder%02d");
    int numRandom = count("numRandom%02d");
    int numBreak = count("numBreak%02d");
    int numTreasure = count("numTreasure%02d");

    const struct {
        int code;
        int times;
    } kinds[] = {
        {Cell::kLife, numLife},        {Cell::kMaxLife, numMax},     {Cell::kBomb, numBomb},
        {Cell::kTimeDrop, numTDrop},   {Cell::kTimeLife, numTLife},  {Cell::kHard, numHard},
        {Cell::kAttack, numAtk},       {Cell::kCoin, numCoin},       {Cell::kRandom, numRandom},
        {Cell::kStar, numStar},        {Cell::kThunder, numThunder}, {Cell::kBreak, numBreak},
        {Cell::kTreasure, numTreasure}};
    Util* util = Util::sharedUtil();
    for (const auto& kind : kinds) {
        for (int i = 0; i < kind.times; ++i) {
            int column = getRandomXpoint();
            int y = static_cast<int>(util->getRand(50));
            // Row 54 is where the player starts; the last draw folds onto row 53.
            int row = y == 49 ? 53 : y + kClearGroundRows;
            board[column][row] = kind.code;
        }
    }

    for (int column = 0; column < kColumns; ++column)
        for (int row = 0; row < kRows; ++row)
            if (board[column][row] == -1)
                board[column][row] = static_cast<int>(util->getRand(numIcons));
}

void GameSettings::setMapBoard() {
    initMap();
    for (int column = 0; column < kColumns; ++column) {
        mapCounter = board[column][0] == -1 ? 1 : 0;
        checkYLine(column, 0);
    }
}

void GameSettings::checkYLine(int column, int row) {
    if (column < 0 || column >= kColumns || row < 0) return;
    for (int r = row + 1; r < kRows; ++r) {
        if (board[column][r] == -1)
            ++mapCounter;
        else
            map[column][r] = mapCounter;
    }
}

moth::Vec2 GameSettings::getLocationPoint(moth::Vec2 cell) {
    float x = std::trunc(cell.x * kCellSize + kCellSize / 2 + 1);
    float y = std::trunc(cell.y * kCellSize + kCellSize / 2);
    return {x, y};
}

moth::Vec2 GameSettings::getArrayPoint(moth::Vec2 point) {
    return {std::trunc((point.x - 1) / kCellSize), std::trunc(point.y / kCellSize)};
}

// --- group search ------------------------------------------------------------------------

namespace {

// One depth-first walk; `taken` mirrors searchPoints so a cell is looked up in O(1).
struct GroupSearch {
    BlockBoard& blocks;
    std::vector<moth::Vec2>& points;
    int code, lowest, highest;
    std::array<bool, GameSettings::kColumns * GameSettings::kRows> taken{};

    void visit(int c, int r) {
        if (c >= GameSettings::kColumns) return; // a start in column 8 has no blocks above or below
        int status = blocks.getGRSpriteStatus(c, r);
        int color = blocks.getGRSpriteColor(c, r);
        if (color != code || status != 0 || taken[c * GameSettings::kRows + r]) return;
        taken[c * GameSettings::kRows + r] = true;
        points.emplace_back(static_cast<float>(c), static_cast<float>(r));
        from(c, r);
    }
    // Left, right, below, above: the order the removal animations follow.
    void from(int column, int row) {
        if (column != 0) visit(column - 1, row);
        if (column <= 6) visit(column + 1, row);
        if (row > lowest) visit(column, row - 1);
        if (row < highest) visit(column, row + 1);
    }
};

} // namespace

void GameSettings::checkFourDirection(int column, int row, int code) {
    if (column < 0 || row < 0 || column > kColumns || row > kTopRow) return;
    BlockBoard* blocks = BlockBoard::forMode(getMode());
    if (!blocks) return;
    GroupSearch search{*blocks, searchPoints, code, std::max(endY, 0),
                       std::min(startY + 20, kTopRow)};
    // Points already listed count as visited, whole cells of the board only.
    for (moth::Vec2 p : searchPoints) {
        int c = static_cast<int>(p.x), r = static_cast<int>(p.y);
        if (c == p.x && r == p.y && c >= 0 && c < kColumns && r >= 0 && r < kRows)
            search.taken[c * kRows + r] = true;
    }
    search.from(column, row);
}
