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
#include "engine/resources/AtomicFile.h"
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
constexpr int kCellSize = 40;

moth::Store& store() {
    return moth::engine().store();
}

// A record that is in a damaged store twice keeps its better value: the arcade bests, and
// the highest stage unlocked.
[[maybe_unused]] const bool recordOrderKnown = [] {
    moth::Store::addRecordOrder([](const std::string& key) {
        using B = moth::Store::Better;
        if (key == "LevelKey") return B::Higher;
        for (const ArcadeMode& mode : kArcadeModes)
            for (int i = 0; i < mode.recordCount; ++i)
                if (key == mode.records[i].key)
                    return mode.records[i].lowerIsBetter ? B::Lower : B::Higher;
        return B::Later;
    });
    return true;
}();

std::string stagePath() {
    return moth::engine().files().writablePath() + kStageFile;
}

std::string stageKey(int stage) {
    return formatInt("clear%02d", stage);
}

int starsIn(const moth::plist::Dict& dict, int stage);

// The stage-record file read as the store is read: an entry that does not read drops alone,
// a file cut short keeps its whole entries, a stage that is there twice keeps its better
// stars. Nothing when it is missing or holds no dictionary; `read` gets what the reader saw.
std::optional<moth::plist::Dict> readStageEntries(const std::string& path,
                                                  moth::plist::ParseResult& read) {
    read = moth::plist::readFileKeepingGoodEntries(path);
    if (read.ok() && !read.value.isDict()) read.error = "not a dictionary";
    if (read.ok() && !read.damage.empty() && read.value.dict().empty()) read.error = read.damage;
    if (!read.ok()) return std::nullopt;
    for (const std::string& why : read.skipped)
        warnOnce("stage records " + path + ": " + why + "; that entry reads as missing");
    moth::plist::Dict dict = read.value.dict();
    for (const auto& [key, all] : read.doubled) {
        // The most stars any copy of the entry holds, as a record keeps its best.
        int best = -1;
        std::string values;
        for (const moth::plist::Value& v : all) {
            values += (values.empty() ? "'" : ", '") + v.asString() + "'";
            moth::plist::Dict one{{key, v}};
            for (int stage = 1; stage <= kStoryStages; ++stage)
                if (stageKey(stage) == key) best = std::max(best, starsIn(one, stage));
        }
        if (best >= 0) dict[key] = std::to_string(best);
        warnOnce("stage records " + path + ": " + key + " is there " + std::to_string(all.size()) +
                 " times (" + values + "); " +
                 (best >= 0 ? "the most stars, " + std::to_string(best) + ", are kept"
                            : std::string("the later value is kept")));
    }
    return dict;
}

// The stage-record file as a dictionary, or nothing when it is missing or not a dictionary.
// `damage` gets what was wrong with a file of which only the part before the damage reads.
std::optional<moth::plist::Dict> readStageFile(std::string* damage = nullptr) {
    std::string path = stagePath();
    if (!moth::engine().files().exists(path)) return std::nullopt;
    moth::plist::ParseResult read;
    std::optional<moth::plist::Dict> dict = readStageEntries(path, read);
    if (damage) *damage = read.damage;
    if (!dict) {
        // Damaged since start-up: left as it is; the next start sets it aside.
        std::string why = read.error;
        if (why.find(path) == std::string::npos) why = path + ": " + why;
        warnOnce("stage records " + why + "; stars read as 0 and are not written");
        return std::nullopt;
    }
    return dict;
}

void writeStageFile(const moth::plist::Dict& dict);

// A stage-record file that is there but holds no dictionary would refuse every star from now
// on. It is moved aside (the stars in it may still be mended by hand) and a fresh one begins.
// One damaged part way is moved aside too, and the whole entries before the damage are written
// back at once. True when a fresh file must begin.
bool setAsideBadStageFile() {
    std::string path = stagePath();
    if (!moth::engine().files().exists(path)) return false;
    moth::plist::ParseResult read;
    std::optional<moth::plist::Dict> dict = readStageEntries(path, read);
    if (dict && read.damage.empty()) return false;
    std::string why = dict ? read.damage : read.error;
    if (why.find(path) == std::string::npos) why = path + ": " + why;
    // Its own name beside earlier copies: a second fault must not replace the first's copy.
    const std::string outcome = moth::Store::setAside(path);
    if (outcome.rfind("kept as ", 0) != 0) {
        warnOnce("stage records " + why + "; it " + outcome +
                 (dict ? "; the whole entries before the damage are read"
                       : "; stars read as 0 and are not written"));
        return false;
    }
    if (dict) {
        warnOnce("stage records " + why + "; " + outcome + "; the " + std::to_string(dict->size()) +
                 " whole entries before the damage are kept");
        writeStageFile(*dict);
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
    const std::string target = moth::linkTarget(stagePath());
    if (!target.empty())
        warnOnce("stage records: " + stagePath() + " is a link to " + target +
                 "; saves are not written through links, so it is replaced by a file of its own (" +
                 target + " is left as it was)");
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

GameSettings::GameSettings() : run_(Util::runDice()) {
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
    return run_.hp;
}
void GameSettings::setHP(int v) {
    run_.hp = v;
}
int GameSettings::getScore() {
    return run_.score;
}
void GameSettings::setScore(int v) {
    run_.score = v;
}
int GameSettings::getTotalScore() {
    return run_.totalScore;
}
void GameSettings::setTotalScore(int v) {
    run_.totalScore = v;
}
int GameSettings::getTurnCount() {
    return run_.turnCount;
}
void GameSettings::setTurnCount(int v) {
    run_.turnCount = v;
}
int GameSettings::getBonusRatio() {
    return run_.bonusRatio;
}
void GameSettings::setBonusRatio(int v) {
    run_.bonusRatio = v;
}
int GameSettings::getMyLevel() {
    return run_.level;
}
void GameSettings::setMyLevel(int v) {
    run_.level = v;
}
int GameSettings::getDistance() {
    return run_.distance;
}
void GameSettings::setDistance(int v) {
    run_.distance = v;
}
double GameSettings::getTime() {
    return run_.time;
}
void GameSettings::setTime(double v) {
    run_.time = v;
}
double GameSettings::getCoin() {
    return run_.coin;
}
void GameSettings::setCoin(double v) {
    run_.coin = v;
}
int GameSettings::getStoryLevel() {
    return run_.storyLevel;
}
void GameSettings::setStoryLevel(int v) {
    run_.storyLevel = v;
}
bool GameSettings::getAnimation() {
    return run_.animation;
}
void GameSettings::setAnimation(bool v) {
    run_.animation = v;
}
bool GameSettings::getScoreAnimation() {
    return run_.scoreAnimation;
}
void GameSettings::setScoreAnimation(bool v) {
    run_.scoreAnimation = v;
}
bool GameSettings::getGameOver() {
    return run_.gameOver;
}
void GameSettings::setGameOver(bool v) {
    run_.gameOver = v;
}
bool GameSettings::getComboNow() {
    return run_.comboNow;
}
void GameSettings::setComboNow(bool v) {
    run_.comboNow = v;
}
bool GameSettings::getWait() {
    return run_.wait;
}
void GameSettings::setWait(bool v) {
    run_.wait = v;
}
int GameSettings::getMaxNumY() {
    return run_.maxNumY;
}
void GameSettings::setMaxNumY(int v) {
    run_.maxNumY = v;
}
int GameSettings::getMode() {
    return run_.mode;
}
void GameSettings::setMode(int v) {
    run_.mode = v;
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
    return DigRun::beatsRecord(record, best, value);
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
    std::string damage;
    std::optional<moth::plist::Dict> dict = readStageFile(&damage);
    if (!dict) return;
    if (!damage.empty()) {
        // Damaged since start-up: the damaged file is kept before its good part is written on.
        const std::string outcome = moth::Store::setAside(stagePath());
        if (outcome.rfind("kept as ", 0) != 0) {
            warnOnce("stage records " + stagePath() + ": " + damage + "; it " + outcome +
                     "; stars are not written");
            return;
        }
        warnOnce("stage records " + stagePath() + ": " + damage + "; " + outcome);
    }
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
    run_.newBoard(lvl, file);
}

int GameSettings::getRandomXpoint() {
    return static_cast<int>(Util::sharedUtil()->getRand(DigRun::kColumns));
}

void GameSettings::initMap() {
    run_.clearDropMap();
}

void GameSettings::initBoard(const std::string& file) {
    run_.generate(file);
}

void GameSettings::setMapBoard() {
    run_.measureFalls();
}

void GameSettings::checkYLine(int column, int row) {
    run_.countGapsAbove(column, row);
}

moth::Vec2 GameSettings::getLocationPoint(moth::Vec2 cell) {
    float x = std::trunc(cell.x * kCellSize + kCellSize / 2 + 1);
    float y = std::trunc(cell.y * kCellSize + kCellSize / 2);
    return {x, y};
}

moth::Vec2 GameSettings::getArrayPoint(moth::Vec2 point) {
    return {std::trunc((point.x - 1) / kCellSize), std::trunc(point.y / kCellSize)};
}

void GameSettings::checkFourDirection(int column, int row, int code) {
    if (column < 0 || row < 0 || column > kColumns || row > kTopRow) return;
    BlockBoard* blocks = BlockBoard::forMode(getMode());
    if (!blocks) return;
    run_.findGroup(*blocks, column, row, code);
}
