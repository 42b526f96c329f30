// Every word-find mode and category through the real binary, headless: the title's mode select
// starts the game; a first run dumps the board, a second run with the same seed traces the
// answer read from that dump, watches the mode's clock, ends the game with hints and reaches
// its result; a relaunch shows the record on the select. Mode 1 also runs its two minutes out
// and retries.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "E2eSupport.h"
#include "WordPath.h"

namespace {

using namespace e2e;

struct Choice {
    const char* button;
    bool category; // on the categories page
    int grid;
    bool timed;
    const char* key; // the record it keeps (the English edition's: the runs' locale is C)
};

void PrintTo(const Choice& c, std::ostream* os) {
    *os << c.button;
}

const Choice kChoices[] = {
    {"findbtnFour", false, 4, true, "fEnBestTimeKey"},
    {"findbtnFive", false, 5, true, "fEnBestTwentyKey"},
    {"findbtnSix", false, 6, true, "fEnBestAllKey"},
    {"findbtnMinutes", false, 6, false, "fEnBestScoreKey"},
    {"findbtnMath", true, 6, false, "fBestMathKey"},
    {"findbtnSocial", true, 6, false, "fEnBestSocialKey"},
    {"findbtnKanjiOne", true, 6, false, "fBestGymKey"},
    {"findbtnKanjiTwo", true, 6, false, "fBestGymKey"},
    {"findbtnScience", true, 6, false, "fEnBestScienKey"},
    {"findbtnFree", true, 6, false, "fEnBestNoneKey"},
};

// The board and the answer as a dump shows them: tiles are the play layer's CustomSprites
// tagged 10 x + y; the question row holds the answer's characters (tags 2000 + i), one kanji
// picture "k" + the answer's codes (tag 2000), or a sum whose result is the answer in digits.
struct Board {
    std::map<std::pair<int, int>, int> tiles; // cell -> code
    std::vector<int> answer;
    int grid = 0;
};

constexpr int kDigit0 = 81; // digit codes 81 .. 90, then + − × ÷ =
constexpr int kPlus = 91, kMinus = 92, kTimes = 93, kDivide = 94, kLastSign = 96;

// The answer of a sum such as 39 − 14 =, in digit codes.
std::vector<int> sumAnswer(const std::vector<int>& question) {
    long a = 0, b = 0;
    int op = 0;
    for (int code : question) {
        if (code >= kDigit0 && code < kDigit0 + 10)
            (op ? b : a) = (op ? b : a) * 10 + (code - kDigit0);
        else if (code >= kPlus && code <= kDivide)
            op = code;
    }
    const long r = op == kPlus ? a + b : op == kMinus ? a - b : op == kTimes ? a * b : a / b;
    std::vector<int> digits;
    for (char ch : std::to_string(r)) digits.push_back(kDigit0 + (ch - '0'));
    return digits;
}

Board readBoard(const std::string& dump) {
    Board b;
    std::regex sprite(
        R"re("class":"CustomSprite","tag":([0-9]+),[^{}]*"frame":"(word|h|k)([0-9]+)")re");
    std::map<int, int> row;
    std::string kanji;
    for (std::sregex_iterator it(dump.begin(), dump.end(), sprite), end; it != end; ++it) {
        const int tag = std::stoi((*it)[1]);
        const std::string kind = (*it)[2], digits = (*it)[3];
        if (kind == "word" && tag < 100 && digits.size() == 3) {
            b.tiles[{tag / 10, tag % 10}] = std::stoi(digits);
            b.grid = std::max(b.grid, tag / 10 + 1);
        }
        if (kind == "h" && tag >= 2000 && tag < 2100) row[tag - 2000] = std::stoi(digits);
        if (kind == "k" && tag == 2000) kanji = digits;
    }
    for (std::size_t i = 0; i + 3 <= kanji.size(); i += 3)
        b.answer.push_back(std::stoi(kanji.substr(i, 3)));
    std::vector<int> question;
    for (const auto& [i, code] : row) question.push_back(code);
    // A sum holds a sign (91 .. 96); the English capitals come after them.
    const bool sum = std::any_of(question.begin(), question.end(),
                                 [](int c) { return c >= kPlus && c <= kLastSign; });
    if (kanji.empty()) b.answer = sum ? sumAnswer(question) : question;
    return b;
}

using Cell = WordCell;

std::vector<Cell> findPath(const Board& b) {
    return findWordPath(b.tiles, b.answer);
}

// The centre of a cell on a grid filling the 320-point board, as the game places its tiles.
std::string at(Cell c, int grid) {
    const float size = grid == 6 ? 53.333f : 320.0f / grid;
    const int x = static_cast<int>(size * c.x + size * 0.5f + 1);
    const int y = static_cast<int>(size * c.y + size * 0.5f);
    return std::to_string(x) + " " + std::to_string(y);
}

// The clock's seconds as the HUD shows them ("mm:ss"); -1 when there is none.
int clockSeconds(const std::string& dump) {
    std::smatch m;
    if (!std::regex_search(dump, m, std::regex(R"re("text":"([0-9]{2}):([0-9]{2})")re"))) return -1;
    return std::stoi(m[1]) * 60 + std::stoi(m[2]);
}

std::string clockText(int seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

class FindModes : public Session {
protected:
    // From the title through the select into the choice: the game's scene is there at 6.6 s.
    static std::string opening(const Choice& c) {
        std::string s = "5 tap-frame btnMinigame_OFF\n";
        if (c.category) s += "5.3 tap-frame findbtnCategory_OFF\n";
        return s + "5.6 tap-frame " + c.button + "_OFF\n";
    }
    int runFresh(const std::string& script) {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        return run(script, 1700000000, 5);
    }
    int storedInt(const char* key) const {
        const moth::plist::Value s = store();
        const moth::plist::Value* v = s.find(key);
        return v ? v->asInt() : 0;
    }
};

class FindModeRuns : public FindModes, public ::testing::WithParamInterface<Choice> {};

// Play has begun by then in every mode: mode 4 walks its teacher in for a second first.
constexpr double kBoardAt = 12.5;

} // namespace

TEST_P(FindModeRuns, SelectTraceClockResultAndARecordShownAfterARelaunch) {
    ASSERT_TRUE(fs::exists(fs::path(VELMOTH_ASSET_DIR) / "FindWord_FindWord.plist"))
        << "no baked assets in " << VELMOTH_ASSET_DIR;
    const Choice& c = GetParam();
    const std::string open = opening(c) + dumpAt(kBoardAt, "board");
    ASSERT_EQ(runFresh(open), 0) << out();
    const std::string first = dump("board");
    ASSERT_TRUE(hasClass(first, "FindGameLayer"));
    const Board board = readBoard(first);
    ASSERT_EQ(board.grid, c.grid);
    ASSERT_EQ(board.tiles.size(), static_cast<std::size_t>(c.grid * c.grid));
    ASSERT_GE(board.answer.size(), 2u);
    const std::vector<Cell> path = findPath(board);
    ASSERT_EQ(path.size(), board.answer.size()) << "no path spells the answer";
    const int clockAtBoard = clockSeconds(first);

    std::ostringstream script;
    script << open << (kBoardAt + 0.1) << " down " << at(path[0], c.grid) << "\n";
    double t = kBoardAt + 0.1;
    for (std::size_t i = 1; i < path.size(); ++i)
        script << (t += 0.1) << " move " << at(path[i], c.grid) << "\n";
    script << (t += 0.1) << " up " << at(path.back(), c.grid) << "\n";
    script << dumpAt(15.5, "solved");
    // Hints end the game: they solve the timed modes' questions and eat the others' clock.
    for (double h = 16; h < 75; h += 0.15) script << h << " tap 32 410\n";
    script << dumpAt(80, "result");
    script << "81 tap-frame " << (c.timed ? "findbtnTitle_OFF" : "btnTitle_OFF") << "\n";
    script << dumpAt(83, "title");
    ASSERT_EQ(runFresh(script.str()), 0) << out();

    EXPECT_EQ(readBoard(dump("board")).answer, board.answer) << "the same seed, the same board";
    const std::string solved = dump("solved");
    // The counter: questions left in the timed modes, answers in the others.
    EXPECT_TRUE(showsText(solved, c.timed ? "9" : "1")) << "the trace was not taken";
    const int clockLater = clockSeconds(solved);
    if (c.timed)
        EXPECT_GT(clockLater, clockAtBoard) << "the clock counts up";
    else
        EXPECT_LT(clockLater, clockAtBoard) << "the clock counts down";

    const std::string result = dump("result");
    EXPECT_TRUE(showsFrame(result, c.timed ? "findbord_result" : "bord_result_inf")) << result;
    EXPECT_TRUE(showsText(result, "New"));
    EXPECT_TRUE(hasClass(dump("title"), "TitleLayer"));
    const int best = storedInt(c.key);
    EXPECT_GT(best, 0) << c.key;

    // A relaunch on the same saves shows the record under the choice.
    std::string again = "5 tap-frame btnMinigame_OFF\n";
    if (c.category) again += "5.3 tap-frame findbtnCategory_OFF\n";
    ASSERT_EQ(run(again + dumpAt(6, "select")), 0) << out();
    const std::string shown = "Best " + (c.timed ? clockText(best) : std::to_string(best));
    EXPECT_TRUE(showsText(dump("select"), shown)) << shown;
}

INSTANTIATE_TEST_SUITE_P(EveryChoice, FindModeRuns, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(FindModes, TwoMinutesRunOutWithTheCountRecordedAndRetryKeepsTheMode) {
    ASSERT_TRUE(fs::exists(fs::path(VELMOTH_ASSET_DIR) / "FindWord_FindWord.plist"))
        << "no baked assets in " << VELMOTH_ASSET_DIR;
    const Choice& c = kChoices[3];
    ASSERT_STREQ(c.button, "findbtnMinutes");
    const std::string open = opening(c) + dumpAt(kBoardAt, "board");
    ASSERT_EQ(runFresh(open), 0) << out();
    const Board board = readBoard(dump("board"));
    const std::vector<Cell> path = findPath(board);
    ASSERT_EQ(path.size(), board.answer.size()) << "no path spells the answer";

    // Play starts at 10.9 s: the two minutes end at 130.9, the "timeUp" sprite stays 1.5 s.
    std::ostringstream script;
    script << open << (kBoardAt + 0.1) << " down " << at(path[0], 6) << "\n";
    double t = kBoardAt + 0.1;
    for (std::size_t i = 1; i < path.size(); ++i)
        script << (t += 0.1) << " move " << at(path[i], 6) << "\n";
    script << (t += 0.1) << " up " << at(path.back(), 6) << "\n";
    script << dumpAt(100, "running") << dumpAt(131.5, "timeup") << dumpAt(134, "result");
    script << "135 tap-frame btnRetry_OFF\n" << dumpAt(136, "retried") << dumpAt(143, "again");
    ASSERT_EQ(runFresh(script.str()), 0) << out();

    EXPECT_TRUE(hasClass(dump("running"), "FindGameLayer"));
    EXPECT_TRUE(showsText(dump("running"), "1"));
    EXPECT_TRUE(showsFrame(dump("timeup"), "timeUp"));
    const std::string result = dump("result");
    EXPECT_TRUE(showsFrame(result, "bord_result_inf"));
    EXPECT_TRUE(showsText(result, "1")) << "one answer in two minutes";
    EXPECT_TRUE(showsText(result, "New"));
    EXPECT_EQ(storedInt("fEnBestScoreKey"), 1);

    // The retry is mode 1 again: its 6 x 6 board, its answer counter and its clock running down.
    const std::string retried = dump("retried");
    EXPECT_TRUE(hasClass(retried, "FindGameLayer"));
    EXPECT_TRUE(showsFrame(retried, "answers"));
    EXPECT_EQ(clockSeconds(retried), 120);
    const std::string again = dump("again");
    EXPECT_EQ(readBoard(again).grid, 6);
    const int left = clockSeconds(again);
    EXPECT_GT(left, 100);
    EXPECT_LT(left, 120);
}
