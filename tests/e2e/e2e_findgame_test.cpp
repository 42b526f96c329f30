// The word-find game through the real binary, headless: from the title into the game, a first
// run dumps the board, a second run with the same seed traces the answer read from that dump,
// makes a wrong one-tile trace, solves the rest with hints and reaches the result board. Once
// in each edition: a Japanese locale plays the Japanese boards, any other the English ones,
// and each keeps its record apart.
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

using Cell = WordCell;

// The board and the question row as a dump shows them: tiles are the play layer's
// CustomSprites tagged 10 x + y, question characters those tagged 2000 + i.
struct Board {
    std::map<std::pair<int, int>, std::string> tiles; // cell -> code ("008")
    std::vector<std::string> answer;                  // codes in order
};

Board readBoard(const std::string& dump) {
    Board b;
    std::regex sprite(
        R"re("class":"CustomSprite","tag":([0-9]+),[^{}]*"frame":"(word|h)([0-9]{3})")re");
    std::map<int, std::string> row;
    for (std::sregex_iterator it(dump.begin(), dump.end(), sprite), end; it != end; ++it) {
        const int tag = std::stoi((*it)[1]);
        if ((*it)[2] == "word" && tag < 100) b.tiles[{tag / 10, tag % 10}] = (*it)[3];
        if ((*it)[2] == "h" && tag >= 2000 && tag < 2100) row[tag - 2000] = (*it)[3];
    }
    for (const auto& [i, code] : row) b.answer.push_back(code);
    return b;
}

std::vector<Cell> findPath(const Board& b) {
    return findWordPath(b.tiles, b.answer);
}

// Centre of a cell of the 4 x 4 board of the first mode.
std::string at(Cell c) {
    return std::to_string(80 * c.x + 41) + " " + std::to_string(80 * c.y + 40);
}

class VelmothFindGame : public Session {
protected:
    // A fresh data directory per run, so both runs start alike.
    int runFresh(const std::string& script) {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        return run(script, 1700000000, 11);
    }
};

} // namespace

struct Edition {
    const char* locale;
    int firstCode, lastCode; // of every tile of the board
    const char* recordKey;   // where the 4 x 4 record goes
    const char* otherKey;    // the other edition's, left alone
    const char* resultHeading;
    const char* newBadge;
};

class VelmothFindGameEdition : public VelmothFindGame,
                               public ::testing::WithParamInterface<Edition> {};

TEST_P(VelmothFindGameEdition, TitleToResultWithATraceAMissAndHints) {
    ASSERT_TRUE(fs::exists(fs::path(VELMOTH_ASSET_DIR) / "FindWord_FindWord.plist"));
    const Edition& edition = GetParam();
    locale = edition.locale;
    // The splash gives way to the title at 4 s; the word-find button fades into the game, whose
    // countdown starts play about 4 s after the fade.
    const std::string opening =
        "5 tap-frame btnMinigame_OFF\n5.3 tap-frame findbtnFour_OFF\n" + dumpAt(11, "board");
    ASSERT_EQ(runFresh(opening), 0) << out();
    const std::string first = readAll(dir / "board.json");
    ASSERT_NE(first.find("\"class\":\"FindGameLayer\""), std::string::npos);
    const Board board = readBoard(first);
    ASSERT_EQ(board.tiles.size(), 16u);
    for (const auto& [cell, code] : board.tiles) {
        EXPECT_GE(std::stoi(code), edition.firstCode) << code;
        EXPECT_LE(std::stoi(code), edition.lastCode) << code;
    }
    ASSERT_GE(board.answer.size(), 2u);
    const std::vector<Cell> path = findPath(board);
    ASSERT_EQ(path.size(), board.answer.size()) << "no path spells the answer";

    std::ostringstream script;
    script << opening << "11.5 down " << at(path[0]) << "\n";
    double t = 11.5;
    for (std::size_t i = 1; i < path.size(); ++i)
        script << (t += 0.1) << " move " << at(path[i]) << "\n";
    script << (t += 0.1) << " up " << at(path.back()) << "\n";
    script << dumpAt(13, "solved");
    script << "13.2 tap " << at({0, 0}) << "\n"; // one tile: a miss
    script << dumpAt(13.4, "missed");
    script << "14 tap 32 410\n"; // the hint button
    script << dumpAt(14.1, "hinted");
    // Hints solve the other nine questions; presses while a board is coming are refused.
    for (double h = 14.3; h < 45; h += 0.15) script << h << " tap 32 410\n";
    script << dumpAt(50, "result");
    script << "51 tap-frame findbtnTitle_OFF\n" << dumpAt(53, "title");
    ASSERT_EQ(runFresh(script.str()), 0) << out();

    // The same seed built the same board.
    EXPECT_EQ(readBoard(readAll(dir / "board.json")).answer, board.answer);
    const std::string solved = readAll(dir / "solved.json");
    EXPECT_NE(solved.find("\"text\":\"9\""), std::string::npos) << "questions left after one";
    EXPECT_NE(readAll(dir / "missed.json").find("\"frame\":\"NG\""), std::string::npos);
    const std::string hinted = readAll(dir / "hinted.json");
    EXPECT_NE(hinted.find("touch\""), std::string::npos); // a revealed tile
    EXPECT_TRUE(std::regex_search(hinted, std::regex(R"("visible":true,[^{}]*"text":"\+5s")")));

    const std::string result = readAll(dir / "result.json");
    EXPECT_NE(result.find("\"frame\":\"findbord_result\""), std::string::npos);
    for (const char* text : {edition.resultHeading, edition.newBadge, "--.--"})
        EXPECT_NE(result.find(std::string("\"text\":\"") + text + "\""), std::string::npos) << text;
    EXPECT_NE(readAll(dir / "title.json").find("\"class\":\"TitleLayer\""), std::string::npos);

    const std::string audio = readAll(dir / "audio.log");
    for (const char* cue :
         {"findbgm.mp3", "findse_ok.mp3", "findse_ng.mp3", "findse_down.mp3", "findse_end.mp3"})
        EXPECT_NE(audio.find(cue), std::string::npos) << cue;

    moth::plist::ParseResult store = moth::plist::readFile((dir / "data" / "store.plist").string());
    ASSERT_TRUE(store.ok()) << store.error;
    ASSERT_NE(store.value.find(edition.recordKey), nullptr);
    EXPECT_GT(store.value.find(edition.recordKey)->asInt(), 0);
    const moth::plist::Value* other = store.value.find(edition.otherKey);
    EXPECT_TRUE(other == nullptr || other->asInt() == 0) << edition.otherKey;
    EXPECT_GE(store.value.find("TotalCoinKey")->asReal(), 10.0);
}

// Japanese: kana tiles (codes 0-80); English: capitals A-Z (97-122).
INSTANTIATE_TEST_SUITE_P(BothEditions, VelmothFindGameEdition,
                         ::testing::Values(Edition{"ja_JP.UTF-8", 0, 80, "fBestTimeKey",
                                                   "fEnBestTimeKey", "結果", "新記録"},
                                           Edition{"C", 97, 122, "fEnBestTimeKey", "fBestTimeKey",
                                                   "Result", "New"}),
                         [](const ::testing::TestParamInfo<Edition>& info) {
                             return std::string(info.param.recordKey[1] == 'E' ? "English"
                                                                               : "Japanese");
                         });
