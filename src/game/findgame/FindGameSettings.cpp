// The word-find game's state: puzzle loading, laying a word on the board, the answer test, the
// screen/cell conversions and the word-find records.
#include "findgame/FindGameSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <set>

#include "engine/core/Engine.h"
#include "engine/resources/Plist.h"
#include "findgame/FindGameModes.h"
#include "shell/Language.h"
#include "shell/Util.h"
#include "state/SoundSettings.h"
#include "state/StoreRecords.h"

namespace {

FindGameSettings* instance = nullptr;

// These strings name values in the saved store. Changing one cuts the game off from the value
// saved under the old name, so the record would seem to start again from its default.
constexpr const char* kFirstKey = "fFirstKey";
constexpr const char* kBestTimeKey = "fBestTimeKey";
constexpr const char* kBestAllKey = "fBestAllKey";
constexpr const char* kBestTwentyKey = "fBestTwentyKey";
constexpr const char* kBestScoreKey = "fBestScoreKey";
constexpr const char* kBestMathKey = "fBestMathKey";
constexpr const char* kBestSocialKey = "fBestSocialKey";
constexpr const char* kBestGymKey = "fBestGymKey";
constexpr const char* kBestScienKey = "fBestScienKey";
constexpr const char* kBestNoneKey = "fBestNoneKey";
// The English edition's boards are other boards: their records keep apart. The math and kanji
// games are the same in both languages and share theirs.
constexpr const char* kEnBestTimeKey = "fEnBestTimeKey";
constexpr const char* kEnBestAllKey = "fEnBestAllKey";
constexpr const char* kEnBestTwentyKey = "fEnBestTwentyKey";
constexpr const char* kEnBestScoreKey = "fEnBestScoreKey";
constexpr const char* kEnBestSocialKey = "fEnBestSocialKey";
constexpr const char* kEnBestScienKey = "fEnBestScienKey";
constexpr const char* kEnBestNoneKey = "fEnBestNoneKey";
constexpr const char* kPuzzleLevelKey = "fPuzzleLevelKey";
constexpr const char* kHelpKey = "fHelpKey";
constexpr const char* kNumLifeKey = "fNumLifeKey";
constexpr const char* kTotalCoinKey = "TotalCoinKey";

// A best that is in a damaged store twice keeps the better one: the timed modes' times (0 is
// none yet), every other mode's answer count.
[[maybe_unused]] const bool recordOrderKnown = [] {
    // The initialiser runs for its side effect during static initialisation; the variable holds
    // true merely so that a namespace-scope lambda can run. The rule compares key text, because a
    // std::string is compared with each C string, and a key in neither list falls through to
    // Later.
    moth::Store::addRecordOrder([](const std::string& key) {
        using B = moth::Store::Better;
        for (const char* timed : {kBestTimeKey, kBestTwentyKey, kBestAllKey})
            if (key == timed) return B::LowerAboveZero;
        for (const char* count : {kBestScoreKey, kBestMathKey, kBestSocialKey, kBestGymKey,
                                  kBestScienKey, kBestNoneKey})
            if (key == count) return B::Higher;
        return B::Later;
    });
    return true;
}();

// This file runs parallel to the math answers file: the same puzzle key names the sum here and its
// answer there, so the two must be numbered alike.
constexpr const char* kMathQuestionFile = "CategoryMath.plist";

// Real cells have coordinates from zero upwards, so a negative coordinate means "no cell". The
// walk tests for exactly that to notice a dead end.
const moth::Vec2 kNoCell{-1.f, -1.f};

moth::Store& store() {
    return moth::engine().store();
}

// A word record's key in the language the game speaks.
const char* wordKey(const char* japanese, const char* english) {
    // The language is read at each call, so after a switch the next read or write goes to the
    // other language's record without any copying between the two.
    return Language::current() == Lang::English ? english : japanese;
}

// Flushing straight after the write means the new value does not wait for a later save.
void setIntAndFlush(const char* key, int v) {
    store().setInt(key, v);
    store().flush();
}

// Bad content is named once per process, however often a game is set up again.
void reportOnce(const std::string& message) {
    static std::set<std::string> reported;
    // The whole text is the identity of a message, so the same file failing for a different reason
    // is printed again. insert().second is true just for a text not seen before.
    if (reported.insert(message).second) std::cerr << "word-find: " << message << '\n';
}

// Truncation towards zero that stays defined for any float (NaN counts as off the board).
int truncate(double v) {
    // NaN needs its own branch because std::clamp does not turn it into a number. The clamp to a
    // thousand million keeps the value inside int, since casting an out-of-range double is
    // undefined. Examples: 3.9 gives 3, and -0.5 gives 0, so callers must reject small negatives
    // before they convert.
    if (std::isnan(v)) return -1;
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

// Puzzle numbers start at 0 and are padded to four digits: index 7 becomes "wordthree0007". The
// index is a file position, not the question number a player sees.
std::string puzzleKey(int index) {
    char key[32];
    std::snprintf(key, sizeof key, "wordthree%04d", index);
    return key;
}

// Reads a puzzle file into `out`; false, with the reason, when it cannot be used.
bool readPuzzleDict(const std::string& name, moth::plist::Dict& out, std::string& why) {
    // On failure `out` is left as it was and `why` is set; on success `why` is not touched.
    // loadQuesString() and setNumberVectorForTest() rely on that: they start with an empty `why`
    // and treat a non-empty one as failure.
    std::string path = moth::engine().files().fullPathFor(name);
    if (path.empty()) {
        why = "not found";
        return false;
    }
    moth::plist::ParseResult parsed = moth::plist::readFile(path);
    if (!parsed.ok()) {
        why = parsed.error;
        return false;
    }
    if (!parsed.value.isDict()) {
        why = "not a dictionary";
        return false;
    }
    out = std::move(parsed.value.dict());
    return true;
}

// Decodes the three-digit codes of an entry within [minCodes, maxCodes]; an empty string when
// they are usable, else what is wrong with them.
std::string decodeEntry(const moth::plist::Dict& dict, int index, int minCodes, int maxCodes,
                        std::vector<int>& codes) {
    // Callers may rely on `codes` just when the returned text is empty. A bad digit leaves the
    // codes read so far, and a length error leaves the full list, so a failing caller has to clear
    // it or not copy it.
    codes.clear();
    auto it = dict.find(puzzleKey(index));
    if (it == dict.end()) return "missing";
    if (!it->second.isString()) return "not a string";
    const std::string s = it->second.asString();
    // Each code takes three characters, so "012034" yields 12 and 34. The division rounds down, so
    // one or two characters left over at the end are not looked at.
    const std::size_t count = s.size() / 3;
    for (std::size_t i = 0; i < count; ++i) {
        int code = 0;
        for (std::size_t k = 3 * i; k < 3 * i + 3; ++k) {
            if (s[k] < '0' || s[k] > '9') return "not a run of three-digit codes";
            code = code * 10 + (s[k] - '0');
        }
        codes.push_back(code);
    }
    if (static_cast<int>(count) < minCodes)
        return "too short: " + std::to_string(count) + " codes, at least " +
               std::to_string(minCodes);
    // The upper limit is what lets callers copy the codes into fixed arrays without another check.
    // It must therefore never exceed the destination's size.
    if (static_cast<int>(count) > maxCodes)
        return "too long: " + std::to_string(count) + " codes, at most " + std::to_string(maxCodes);
    return {};
}

} // namespace

// The object is made on first use, and its constructor already works with the engine's store, so
// the engine has to be up before the first call.
FindGameSettings* FindGameSettings::sharedSettings() {
    if (!instance) instance = new FindGameSettings();
    return instance;
}

// Pointers obtained from sharedSettings() dangle after this. The next sharedSettings() call builds
// a new object, which reads the records from the store again but starts with default run state.
void FindGameSettings::end() {
    delete instance;
    instance = nullptr;
}

FindGameSettings::FindGameSettings() {
    using K = moth::Store::Kind;
    constexpr double kMostInt = std::numeric_limits<int>::max();
    // Absent keys get their first-start value; present ones are brought into range. The help
    // flag and the life count have none: they are checked only when there.
    std::vector<RecordRule> records;
    for (const char* key : {kBestTimeKey, kBestScoreKey, kBestAllKey, kBestTwentyKey, kBestMathKey,
                            kBestGymKey, kBestNoneKey, kBestSocialKey, kBestScienKey})
        records.push_back({key, K::Int, 0, 0, kMostInt});
    // The English records are checked only when there: a game that never spoke English has
    // none.
    for (const char* key : {kEnBestTimeKey, kEnBestScoreKey, kEnBestAllKey, kEnBestTwentyKey,
                            kEnBestNoneKey, kEnBestSocialKey, kEnBestScienKey})
        records.push_back({key, K::Int, 0, 0, kMostInt, false});
    records.push_back({kPuzzleLevelKey, K::Int, 1, 0, kMostInt});
    records.push_back({kFirstKey, K::Bool, 1, 0, 1});
    records.push_back({kHelpKey, K::Bool, 0, 0, 1, false});
    records.push_back({kNumLifeKey, K::Int, 0, 0, kMostInt, false});
    moth::Store& s = store();
    StoreRecords::settle(s, records);
    // An absent flag has just been given the value true by settle(), so this branch is for a store
    // that holds an explicit false.
    if (!s.getBool(kFirstKey)) {
        s.setBool(kFirstKey, true);
        s.flush();
    }
    // initGame() clears the letter board but not the question order, the current word or the hint
    // path, so a new object clears those three here before anything can read them.
    clearQuestionNumber();
    clearQuestionVector();
    clearHintVector();
    initGame();
}

// --- run properties ----------------------------------------------------------------------

int FindGameSettings::getMaxGridNumX() const {
    return maxGridNumX;
}
void FindGameSettings::setMaxGridNumX(int v) {
    // The clamp keeps the board indexes and the list of grid points inside arrays sized for
    // kMaxGrid. The points must be rebuilt with every size change, because getRandomPoint() draws
    // from that list.
    maxGridNumX = std::clamp(v, 1, kMaxGrid);
    rebuildGridPoints();
}
int FindGameSettings::getMaxGridNumY() const {
    return maxGridNumY;
}
void FindGameSettings::setMaxGridNumY(int v) {
    maxGridNumY = std::clamp(v, 1, kMaxGrid);
    rebuildGridPoints();
}
float FindGameSettings::getMaxSizeX() const {
    return maxSizeX;
}
void FindGameSettings::setMaxSizeX(float v) {
    maxSizeX = v;
}
float FindGameSettings::getMaxSizeY() const {
    return maxSizeY;
}
void FindGameSettings::setMaxSizeY(float v) {
    maxSizeY = v;
}
float FindGameSettings::getScaleDown() const {
    return scaleDown;
}
void FindGameSettings::setScaleDown(float v) {
    scaleDown = v;
}
int FindGameSettings::getHintCount() const {
    return run_.hintCount;
}
void FindGameSettings::setHintCount(int v) {
    run_.hintCount = v;
}
int FindGameSettings::getMyLevel() const {
    return myLevel;
}
void FindGameSettings::setMyLevel(int v) {
    myLevel = v;
}
bool FindGameSettings::getGameOver() const {
    return run_.isOver();
}
void FindGameSettings::setGameOver(bool v) {
    run_.setOver(v);
}
int FindGameSettings::getCombo() const {
    return combo;
}
void FindGameSettings::setCombo(int v) {
    combo = v;
}
bool FindGameSettings::getWait() const {
    return wait;
}
void FindGameSettings::setWait(bool v) {
    wait = v;
}
int FindGameSettings::getTimer() const {
    return run_.timer;
}
void FindGameSettings::setTimer(int v) {
    run_.timer = v;
}
int FindGameSettings::getMissCount() const {
    return run_.missCount;
}
void FindGameSettings::setMissCount(int v) {
    run_.missCount = v;
}
int FindGameSettings::getMode() const {
    return mode;
}
void FindGameSettings::setMode(int v) {
    mode = v;
}
int FindGameSettings::getMaxQuestions() const {
    return maxQuestions;
}
void FindGameSettings::setMaxQuestions(int v) {
    maxQuestions = v;
}
int FindGameSettings::getNumAnswers() const {
    return run_.numAnswers;
}
void FindGameSettings::setNumAnswers(int v) {
    run_.numAnswers = v;
}
int FindGameSettings::getCategoryMode() const {
    return categoryMode;
}
void FindGameSettings::setCategoryMode(int v) {
    categoryMode = v;
}
int FindGameSettings::getCategoryNumber() const {
    return categoryNumber;
}
void FindGameSettings::setCategoryNumber(int v) {
    categoryNumber = v;
}
int FindGameSettings::getLife() const {
    return life;
}
void FindGameSettings::setLife(int v) {
    life = v;
}

// --- persistent records ------------------------------------------------------------------

bool FindGameSettings::getHelp() const {
    return store().getBool(kHelpKey);
}
void FindGameSettings::setHelp(bool v) {
    store().setBool(kHelpKey, v);
    store().flush();
}
bool FindGameSettings::getSound() {
    return SoundSettings::soundOn();
}
void FindGameSettings::setSound(bool v) {
    SoundSettings::setSoundOn(v);
}
int FindGameSettings::getRecord(const FindGameChoice& row) const {
    // The key comes from the row and the current language together, so the same row can read two
    // different records.
    return store().getInt(FindGameModes::recordKey(row));
}
void FindGameSettings::setRecord(const FindGameChoice& row, int v) {
    setIntAndFlush(FindGameModes::recordKey(row), v);
}
const FindGameChoice* FindGameSettings::choice() const {
    // The row is looked up from the three mode fields on every call and not cached, so changing
    // any of them changes the puzzle file, record and pay at once. The result can be null, and
    // callers have to handle that.
    return FindGameModes::rowFor(mode, categoryMode, categoryNumber);
}
int FindGameSettings::getBestTime() const {
    return store().getInt(wordKey(kBestTimeKey, kEnBestTimeKey));
}
void FindGameSettings::setBestTime(int v) {
    setIntAndFlush(wordKey(kBestTimeKey, kEnBestTimeKey), v);
}
int FindGameSettings::getBestTimeForAll() const {
    return store().getInt(wordKey(kBestAllKey, kEnBestAllKey));
}
void FindGameSettings::setBestTimeForAll(int v) {
    setIntAndFlush(wordKey(kBestAllKey, kEnBestAllKey), v);
}
int FindGameSettings::getBestTwentyTime() const {
    return store().getInt(wordKey(kBestTwentyKey, kEnBestTwentyKey));
}
void FindGameSettings::setBestTwentyTime(int v) {
    setIntAndFlush(wordKey(kBestTwentyKey, kEnBestTwentyKey), v);
}
int FindGameSettings::getBestAnswers() const {
    return store().getInt(wordKey(kBestScoreKey, kEnBestScoreKey));
}
void FindGameSettings::setBestAnswers(int v) {
    setIntAndFlush(wordKey(kBestScoreKey, kEnBestScoreKey), v);
}
int FindGameSettings::getBestMath() const {
    return store().getInt(kBestMathKey);
}
void FindGameSettings::setBestMath(int v) {
    setIntAndFlush(kBestMathKey, v);
}
int FindGameSettings::getBestSocial() const {
    return store().getInt(wordKey(kBestSocialKey, kEnBestSocialKey));
}
void FindGameSettings::setBestSocial(int v) {
    setIntAndFlush(wordKey(kBestSocialKey, kEnBestSocialKey), v);
}
int FindGameSettings::getBestGym() const {
    return store().getInt(kBestGymKey);
}
void FindGameSettings::setBestGym(int v) {
    setIntAndFlush(kBestGymKey, v);
}
int FindGameSettings::getBestScien() const {
    return store().getInt(wordKey(kBestScienKey, kEnBestScienKey));
}
void FindGameSettings::setBestScien(int v) {
    setIntAndFlush(wordKey(kBestScienKey, kEnBestScienKey), v);
}
int FindGameSettings::getBestNone() const {
    return store().getInt(wordKey(kBestNoneKey, kEnBestNoneKey));
}
void FindGameSettings::setBestNone(int v) {
    setIntAndFlush(wordKey(kBestNoneKey, kEnBestNoneKey), v);
}
double FindGameSettings::getCoin() const {
    return store().getDouble(kTotalCoinKey);
}
void FindGameSettings::setCoin(double v) {
    store().setDouble(kTotalCoinKey, v);
    store().flush();
}
int FindGameSettings::getPuzzleLevel() const {
    return store().getInt(kPuzzleLevelKey);
}
void FindGameSettings::setPuzzleLevel(int v) {
    setIntAndFlush(kPuzzleLevelKey, v);
}
int FindGameSettings::getMyLife() const {
    return store().getInt(kNumLifeKey);
}
void FindGameSettings::setMyLife(int v) {
    setIntAndFlush(kNumLifeKey, v);
}

double FindGameSettings::addRewardCoins(int coins) {
    // A reward of zero or less, or a total already at the cap, returns without writing to the
    // store. Otherwise the sum is cut at kMaxCoin: with 3 coins of room, a reward of 8 raises the
    // total by 3. The return value is the total, not the amount added.
    const double total = getCoin();
    if (coins <= 0 || total >= kMaxCoin) return total;
    const double updated = std::min(total + coins, kMaxCoin);
    setCoin(updated);
    return updated;
}

// --- the result ----------------------------------------------------------------------------

FindResult FindGameSettings::settleResult(bool answerCount) {
    // The result board may ask more than once for the same game. Repeats return the stored result
    // with no new record and no coins, so one game is recorded and paid once.
    if (run_.isResultSettled()) {
        FindResult again = settled_;
        again.newRecord = false;
        again.coins = 0;
        return again;
    }
    const FindGameChoice* row = choice();
    // A file without puzzles ends the game before anything was asked: no coins, and no
    // record for a time.
    const bool played = hasQuestions();
    FindResult r;
    if (!answerCount) {
        // Without a timed row there is no record to compare with, so 0 stands for "none yet" and
        // nothing is written afterwards.
        const bool timed = row && row->timed;
        r = FindRun::timedResult(run_.timer, timed ? getRecord(*row) : 0, played, kTimedCoins);
        if (r.newRecord && timed) setRecord(*row, r.value);
    } else {
        // The category game keeps one record per category (an unknown one reads math's and
        // writes none); the other answer-count mode its own.
        const bool byCategory = mode == FindGameModes::kCategoryMode;
        // Reading and writing are kept apart on purpose: with an unknown category a best is still
        // available for comparison, but `writes` stays null so that math's record is not
        // overwritten by another game's score.
        const FindGameChoice* category = FindGameModes::categoryRow(categoryMode);
        const FindGameChoice* reads =
            byCategory
                ? (category ? category : FindGameModes::categoryRow(FindGameModes::kMathCategory))
                : row;
        const FindGameChoice* writes = byCategory ? category : row;
        // CategoryNumber is passed as 0 here, so the pay does not vary with the file a category
        // happens to play. A mode without a row gets kDefaultCoins instead.
        const FindGameChoice* pays = FindGameModes::rowFor(mode, categoryMode, 0);
        r = FindRun::countResult(run_.numAnswers, reads ? getRecord(*reads) : 0, played,
                                 pays ? pays->coins : FindGameModes::kDefaultCoins);
        if (r.newRecord && writes) setRecord(*writes, r.value);
    }
    // Near the top of the coin total only part of the reward is paid: the result tells what is.
    if (r.coins > 0) {
        // The total has to be read before the reward is added, since the difference is what the
        // player really received. With 3 coins of room, a reward of 8 makes r.coins 3.
        const double before = getCoin();
        r.coins = static_cast<int>(addRewardCoins(r.coins) - before);
    }
    // This comes after the record and the coins are stored, and the copy kept in settled_ already
    // has the corrected coin count. Later calls take the early return at the top.
    run_.settleResult();
    settled_ = r;
    return r;
}

// --- game set-up ---------------------------------------------------------------------------

void FindGameSettings::initGame() {
    // Resets the run to its defaults without touching the saved records. The grid size and the
    // mode are starting values: initQuestionBoard() replaces the grid with the row's own when that
    // row has one.
    initBoard();
    maxGridNumX = maxGridNumY = 6;
    // Six cells of 53.333 span 319.998 units, just under 320. isArrayPoint() and
    // getLocationPoint() use these sizes, so they must change together with the cell count.
    maxSizeX = maxSizeY = 53.333f;
    scaleDown = 0.53333f;
    myLevel = 1;
    run_.start();
    combo = 0;
    wait = false;
    mode = FindGameModes::kFourByFour;
    maxQuestions = 10;
    categoryMode = 1;
    categoryNumber = 0;
    life = 5;
    questionTotal = 0;
    rebuildGridPoints();
}

void FindGameSettings::initBoard() {
    // setupBoard() fills in just those cells that hold kEmpty. Without this call between two
    // questions, the letters of the previous board would stay where they are.
    for (auto& column : letterBoard) std::fill(std::begin(column), std::end(column), kEmpty);
}

void FindGameSettings::clearQuestionNumber() {
    std::fill(std::begin(questionNumber), std::end(questionNumber), kEmpty);
    questionNumberCount = 0;
}

void FindGameSettings::clearQuestionVector() {
    std::fill(std::begin(questionVector), std::end(questionVector), kEmpty);
}

void FindGameSettings::clearHintVector() {
    std::fill(std::begin(hintVector), std::end(hintVector), kNoCell);
    hintVectorLength = 0;
}

void FindGameSettings::rebuildGridPoints() {
    // The valid points fill the front of the array, column by column, and the rest hold kNoCell.
    // On a 4 by 4 grid entries 0 to 15 are cells and entry 5 is (1, 1). Random picks must
    // therefore stay below gridCells().
    std::fill(std::begin(gridPoints), std::end(gridPoints), kNoCell);
    int k = 0;
    for (int x = 0; x < maxGridNumX; ++x)
        for (int y = 0; y < maxGridNumY; ++y)
            gridPoints[k++] = moth::Vec2(static_cast<float>(x), static_cast<float>(y));
}

bool FindGameSettings::isMathCategory() const {
    return mode == FindGameModes::kCategoryMode && categoryMode == FindGameModes::kMathCategory;
}

std::string FindGameSettings::getPuzzleFileName() const {
    const FindGameChoice* row = choice();
    // The fallback applies when no row matches the mode, so the caller still gets a file name it
    // can try to read.
    return row ? FindGameModes::puzzleFile(*row) : "LevelListFour.plist";
}

void FindGameSettings::initQuestionBoard(int /*level*/, int /*questionKind*/,
                                         const std::string& fileName) {
    // Modes without a grid of their own keep the one they have.
    if (const FindGameChoice* row = choice(); row && row->grid > 0) {
        // The grid has to be set before the puzzles are read, because the longest acceptable word
        // is the number of cells. A 16-code word fits a 4 by 4 grid, and a 17-code word is skipped
        // there.
        maxGridNumX = maxGridNumY = row->grid;
        maxSizeX = maxSizeY = row->cellSize;
        scaleDown = row->scaleDown;
    }
    rebuildGridPoints();

    const std::vector<int> usable = readUsablePuzzles(fileName);
    questionTotal = static_cast<int>(usable.size());

    // Draw the order; the cap on draws only guards against a broken generator, after which the
    // untaken puzzles follow in file order.
    clearQuestionNumber();
    // `taken` is indexed by position in `usable`, while questionNumber receives the file index
    // stored there. If entry 1 was skipped, `usable` may be 0, 2, 3, and position 1 then stands
    // for puzzle 2.
    std::vector<bool> taken(usable.size(), false);
    const int total = questionTotal;
    // Draws that hit a taken puzzle are repeated, so each usable puzzle enters the order exactly
    // once. The bound is 1000 draws per puzzle, for example 20000 for 20 puzzles.
    for (long draws = 0; questionNumberCount < total && draws < 1000L * total; ++draws) {
        const unsigned r = Util::sharedUtil()->getRand(total);
        if (r < taken.size() && !taken[r]) {
            taken[r] = true;
            questionNumber[questionNumberCount++] = usable[r];
        }
    }
    for (std::size_t r = 0; r < taken.size(); ++r)
        if (!taken[r]) questionNumber[questionNumberCount++] = usable[r];
}

// Only the entries a game can finish with take part: a word that cannot be laid on this grid,
// or a math answer without a question to show, would leave the player stuck.
std::vector<int> FindGameSettings::readUsablePuzzles(const std::string& fileName) {
    // Both copies are emptied before the file is opened, so a failed read cannot leave the words
    // of an earlier game behind for loadQuesString() to fall back on.
    answers_.assign(kMaxQuestions, {});
    mathQuestions_.assign(kMaxQuestions, {});
    std::vector<int> usable;
    moth::plist::Dict dict;
    std::string why;
    if (!readPuzzleDict(fileName, dict, why)) {
        reportOnce(fileName + ": " + why + "; the game has no questions");
        return usable;
    }
    // The number of entries decides which keys are tried, so the numbering must run from 0 without
    // gaps. With ten entries where 3 is absent and 10 is present, keys 0 to 9 are tried: 3 is
    // reported missing and 10 is never reached.
    int entries = static_cast<int>(dict.size());
    if (entries > kMaxQuestions) {
        reportOnce(fileName + ": " + std::to_string(entries) + " entries; only the first " +
                   std::to_string(kMaxQuestions) + " are used");
        entries = kMaxQuestions;
    }
    moth::plist::Dict mathDict;
    std::string mathWhy;
    const bool math = isMathCategory();
    const bool haveMath = math && readPuzzleDict(kMathQuestionFile, mathDict, mathWhy);
    if (math && !haveMath)
        reportOnce(std::string(kMathQuestionFile) + ": " + mathWhy +
                   "; math puzzles have no question");
    std::string skipped;
    std::vector<int> codes;
    for (int i = 0; i < entries; ++i) {
        std::string bad = decodeEntry(dict, i, kMinAnswerCodes, gridCells(), codes);
        // The answer is copied before the math question is decoded, because that second decode
        // reuses and overwrites `codes`. An answer whose question turns out bad stays in answers_,
        // but its index is not added to `usable`, so it is not drawn.
        if (bad.empty()) answers_[i] = codes;
        if (bad.empty() && math) {
            if (!haveMath)
                bad = "no math question";
            else if (std::string q = decodeEntry(mathDict, i, 1, kMaxCodes, codes); !q.empty())
                bad = "math question " + q;
            else
                mathQuestions_[i] = codes;
        }
        if (bad.empty())
            usable.push_back(i);
        else
            skipped += (skipped.empty() ? "" : ", ") + puzzleKey(i) + " (" + bad + ")";
    }
    if (!skipped.empty()) reportOnce(fileName + ": skipped " + skipped);
    if (usable.empty()) reportOnce(fileName + ": no usable puzzle; the game has no questions");
    return usable;
}

void FindGameSettings::shuffleQuestionRound() {
    // Reorders the same puzzles for another round when a game asks more questions than there are.
    // It belongs at a round boundary, since shuffling in the middle could repeat or drop puzzles.
    // With fewer than two there is nothing to reorder.
    const int count = std::min(questionNumberCount, static_cast<int>(kMaxQuestions));
    if (count < 2) return;
    const int last = questionNumber[count - 1];
    // Going down from the end, each slot swaps with a random slot at or below it, so the puzzles
    // are rearranged but none is lost or doubled. The range test keeps an unexpected random value
    // from indexing outside the array.
    for (int i = count - 1; i > 0; --i) {
        const int j = static_cast<int>(Util::sharedUtil()->getRand(i + 1));
        if (j >= 0 && j <= i) std::swap(questionNumber[i], questionNumber[j]);
    }
    // The puzzle that ended the last round must not open the next. From the order 3, 7 a shuffle
    // to 7, 3 would ask 7 twice running, so the ends are swapped back to 3, 7. The indexes are
    // distinct, so one swap is enough.
    if (questionNumber[0] == last) std::swap(questionNumber[0], questionNumber[count - 1]);
}

int FindGameSettings::puzzleIndexFor(int n) const {
    // Question numbers start at 1, hence the n - 1 below. With 5 puzzles, question 5 reads slot 4,
    // and question 12 finds its own slot empty and wraps to 11 % 5, which is slot 1. Without
    // puzzles the result is kEmpty.
    if (n < 1) return kEmpty;
    if (n <= kMaxQuestions && questionNumber[n - 1] >= 0) return questionNumber[n - 1];
    // More questions than puzzles: the round's order (see shuffleQuestionRound).
    if (questionNumberCount > 0) return questionNumber[(n - 1) % questionNumberCount];
    return kEmpty;
}

void FindGameSettings::loadQuesString(int n) {
    // The old word is dropped first, so every early return leaves a question of length 0.
    // setupBoard() then lays no word, and checkGame() accepts no selection.
    clearQuestionVector();
    questionLength = 0;
    const int index = puzzleIndexFor(n);
    if (index < 0 || index >= kMaxQuestions) return;

    const std::string file = getPuzzleFileName();
    std::vector<int> codes;
    moth::plist::Dict dict;
    std::string why;
    if (readPuzzleDict(file, dict, why)) {
        why = decodeEntry(dict, index, kMinAnswerCodes, gridCells(), codes);
    }
    if (!why.empty()) {
        // The file was fine when the game was set up: keep asking what was read then.
        codes.clear();
        if (index < static_cast<int>(answers_.size())) codes = answers_[index];
        // The grid may have become smaller since the copy was made, and a word longer than the
        // grid has cells could not be laid. It is dropped instead of being cut short.
        if (static_cast<int>(codes.size()) > gridCells()) codes.clear();
        reportOnce(file + ": " + puzzleKey(index) + ": " + why +
                   (codes.empty() ? "; question left empty" : "; using the copy read at set-up"));
    }
    std::copy(codes.begin(), codes.end(), questionVector);
    questionLength = static_cast<int>(codes.size());
}

void FindGameSettings::setupBoard(int n, int questionKind) {
    // The word must be loaded before anything is laid, because both path methods take their length
    // from questionLength.
    loadQuesString(n);
    moth::Vec2 path[kMaxCells];
    std::fill(std::begin(path), std::end(path), kNoCell);
    clearHintVector();
    run_.hintCount = 0;

    if (questionLength >= 1 && questionLength <= gridCells()) {
        // The walk gives the more varied shapes but can fail, above all when the word nearly fills
        // the grid. It leaves the path blank on failure, and the snake then fills it and cannot
        // fail for a length within gridCells().
        if (!layWordByWalk(path)) layWordBySnake(path);
        hintVectorLength = questionLength;
        for (int j = 0; j < questionLength; ++j) {
            // hintVector keeps the cells in reading order, so entry j is the cell that holds code
            // j of the word.
            hintVector[j] = path[j];
            letterBoard[static_cast<int>(path[j].x)][static_cast<int>(path[j].y)] =
                questionVector[j];
        }
    }

    // Filling comes after the word is laid, so no filler replaces a letter of the answer. The loop
    // covers the whole array, including cells outside the current grid, and the question kind
    // chooses the range of codes drawn. A filler may repeat a code of the word.
    for (auto& column : letterBoard)
        for (int& cell : column)
            if (cell == kEmpty) {
                Util* util = Util::sharedUtil();
                cell = questionKind == kMathQuestion
                           ? kMathFillerFirst + static_cast<int>(util->getRand(kMathFillerCount))
                       : questionKind == kEnglishWordQuestion
                           ? kLatinFillerFirst + static_cast<int>(util->getRand(kLatinFillerCount))
                           : static_cast<int>(util->getRand(kFillerCount));
            }
}

// The random snake: from a random start, step to a random free neighbour; start again when
// the walk runs into a dead end.
bool FindGameSettings::layWordByWalk(moth::Vec2* path) {
    for (int attempt = 0; attempt < walkStartLimit; ++attempt) {
        // `i` is both the number of cells laid and the next free slot, so the neighbour search is
        // told exactly which part of the path is occupied. A one-code word is complete after the
        // random start.
        moth::Vec2 current = getRandomPoint();
        path[0] = current;
        int i = 1;
        while (i < questionLength) {
            moth::Vec2 next = setRandomEightDirection(static_cast<int>(current.x),
                                                      static_cast<int>(current.y), path, i);
            if (next.x < 0 || next.y < 0) break;
            path[i++] = next;
            current = next;
        }
        if (i >= questionLength) return true;
        // A failed attempt is wiped, so no cells of it remain when the next attempt or the snake
        // begins.
        std::fill(path, path + kMaxCells, kNoCell);
    }
    return false;
}

// A path through every cell that always exists: the rows (or columns) in alternating
// directions, mirrored and reversed at random; the word takes a random stretch of it.
void FindGameSettings::layWordBySnake(moth::Vec2* path) {
    Util* util = Util::sharedUtil();
    const bool byColumns = util->getRand(2) == 1;
    const bool flipX = util->getRand(2) == 1;
    const bool flipY = util->getRand(2) == 1;
    const bool reverse = util->getRand(2) == 1;
    const int outer = byColumns ? maxGridNumX : maxGridNumY;
    const int inner = byColumns ? maxGridNumY : maxGridNumX;

    std::vector<moth::Vec2> snake;
    for (int a = 0; a < outer; ++a)
        for (int k = 0; k < inner; ++k) {
            // Odd lines run backwards so that the end of one line touches the start of the next.
            // In a 4-wide grid, row 0 goes x = 0 to 3 and row 1 goes 3 to 0, joining (3, 0) to (3,
            // 1). Mirroring and reversing keep neighbours adjacent.
            const int b = a % 2 == 0 ? k : inner - 1 - k;
            int x = byColumns ? a : b;
            int y = byColumns ? b : a;
            if (flipX) x = maxGridNumX - 1 - x;
            if (flipY) y = maxGridNumY - 1 - y;
            snake.emplace_back(static_cast<float>(x), static_cast<float>(y));
        }
    if (reverse) std::reverse(snake.begin(), snake.end());

    // The argument is the number of possible starts. On 36 cells a 5-code word has 32, from 0 to
    // 31, and start 31 ends at cell 35, the last one. The length must not exceed the cell count,
    // which setupBoard() checks first.
    const int offset =
        static_cast<int>(util->getRand(static_cast<int>(snake.size()) - questionLength + 1));
    for (int j = 0; j < questionLength; ++j) path[j] = snake[offset + j];
}

moth::Vec2 FindGameSettings::setRandomEightDirection(int x, int y, const moth::Vec2* path,
                                                     int count) {
    // Despite the name, just the four side neighbours are considered, never the diagonals, which
    // is why four candidate slots are enough. A null path means no cell is occupied, and kNoCell
    // tells the caller that there is no way on.
    if (x < 0 || x >= maxGridNumX || y < 0 || y >= maxGridNumY) return kNoCell;
    count = path ? std::clamp(count, 0, kMaxCells) : 0;

    int candidates[4][2];
    int n = 0;
    auto offer = [&](int cx, int cy) {
        // A cell already on the path is refused, so the word never crosses itself and no letter
        // overwrites an earlier one.
        for (int j = 0; j < count; ++j)
            if (truncate(path[j].x) == cx && truncate(path[j].y) == cy) return;
        candidates[n][0] = cx;
        candidates[n][1] = cy;
        ++n;
    };
    if (y + 1 < maxGridNumY) offer(x, y + 1);
    if (x + 1 < maxGridNumX) offer(x + 1, y);
    if (x > 0) offer(x - 1, y);
    if (y > 0) offer(x, y - 1);
    if (n == 0) return kNoCell;
    // The modulo keeps the pick inside the filled candidates whatever the generator returns; n is
    // at least 1 here, so it cannot divide by zero.
    const unsigned pick = Util::sharedUtil()->getRand(n) % static_cast<unsigned>(n);
    return {static_cast<float>(candidates[pick][0]), static_cast<float>(candidates[pick][1])};
}

moth::Vec2 FindGameSettings::getRandomPoint() {
    const int cells = gridCells();
    return gridPoints[Util::sharedUtil()->getRand(cells) % static_cast<unsigned>(cells)];
}

int FindGameSettings::setNumberVectorForTest(int n, std::array<int, kMaxCodes>& out) {
    // Slots after the last code keep kEmpty, and the return value is the number of codes, 0 when
    // there is no question. `n` must be the number given to setupBoard() with no shuffle between
    // the two calls, or the sum shown would belong to another answer.
    out.fill(kEmpty);
    const int index = puzzleIndexFor(n);
    if (index < 0 || index >= kMaxQuestions) return 0;

    std::vector<int> codes;
    moth::plist::Dict dict;
    std::string why;
    if (readPuzzleDict(kMathQuestionFile, dict, why))
        why = decodeEntry(dict, index, 1, kMaxCodes, codes);
    if (!why.empty()) {
        codes.clear();
        if (index < static_cast<int>(mathQuestions_.size())) codes = mathQuestions_[index];
        reportOnce(std::string(kMathQuestionFile) + ": " + puzzleKey(index) + ": " + why +
                   (codes.empty() ? "; no question shown" : "; using the copy read at set-up"));
    }
    std::copy(codes.begin(), codes.end(), out.begin());
    return static_cast<int>(codes.size());
}

bool FindGameSettings::checkGame(const std::vector<moth::Vec2>& points) const {
    // An empty question is refused outright; otherwise an empty selection would match its length
    // and count as solved.
    if (questionLength == 0 || static_cast<int>(points.size()) != questionLength) return false;
    for (int i = 0; i < questionLength; ++i) {
        const float px = points[i].x, py = points[i].y;
        // Written as a negated "inside" test so that NaN, which fails every comparison, is
        // rejected before it is cast to an index.
        if (!(px >= 0 && px < maxGridNumX && py >= 0 && py < maxGridNumY)) return false;
        // Letters are compared, not the hint path, so another route that spells the same codes in
        // the same order also counts as an answer.
        if (letterBoard[static_cast<int>(px)][static_cast<int>(py)] != questionVector[i])
            return false;
    }
    return true;
}

// --- coordinates -----------------------------------------------------------------------------

bool FindGameSettings::isArrayPoint(moth::Vec2 p) const {
    // Cell sizes of zero or less, or NaN, are refused before anything is divided by them.
    if (!(maxSizeX > 0 && maxSizeY > 0)) return false;
    // The board starts one unit to the right, so x counts from 1 while y counts from 0. The lower
    // limits cannot be left to the cell test below: truncation goes towards zero, so a point just
    // left of or above the board would come out as column or row 0.
    if (!(p.x >= 1) || p.x > truncate(maxGridNumX * maxSizeX + 1)) return false;
    if (!(p.y >= 0) || p.y > truncate(maxGridNumY * maxSizeY)) return false;
    const int cx = truncate((p.x - 1) / maxSizeX);
    const int cy = truncate(p.y / maxSizeY);
    // The limits above include the far edge, so the cell is tested as well. With 4 cells of 80, x
    // = 321 passes the limit, but (321 - 1) / 80 gives column 4, which does not exist.
    return cx >= 0 && cx < maxGridNumX && cy >= 0 && cy < maxGridNumY;
}

moth::Vec2 FindGameSettings::getArrayPoint(moth::Vec2 p) const {
    if (!(maxSizeX > 0 && maxSizeY > 0)) return kNoCell;
    // No range is checked here, so a point off the board gives a cell that may not exist, or an
    // edge cell it does not touch. Ask isArrayPoint() first when the result is used as an index.
    return {static_cast<float>(truncate((p.x - 1) / maxSizeX)),
            static_cast<float>(truncate(p.y / maxSizeY))};
}

moth::Vec2 FindGameSettings::getLocationPoint(moth::Vec2 c) const {
    // Gives the middle of a cell in whole units, with the same one-unit shift in x. At size
    // 53.333, cell (0, 0) gives (27, 26), and getArrayPoint() turns that back into (0, 0). The two
    // methods must keep the same shift.
    return {static_cast<float>(truncate(maxSizeX * c.x + maxSizeX * 0.5 + 1)),
            static_cast<float>(truncate(maxSizeY * c.y + maxSizeY * 0.5))};
}
