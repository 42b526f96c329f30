// Word lists to puzzle plists, with the checks that keep every puzzle playable.
#include "WordLists.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>

#include "engine/resources/Plist.h"

namespace bake {
namespace {

// A game asks 10 questions and an answer-count game goes on while another puzzle is left.
constexpr int kMinEntries = 11;
constexpr int kMaxEntries = 100;

// ok tells only whether the file opened; an empty file gives ok and no lines. Empty lines and
// lines starting with '#' are skipped, so no entry can begin with '#'.
std::vector<std::string> readLines(const std::string& path, bool& ok) {
    std::vector<std::string> out;
    std::ifstream in(path);
    ok = static_cast<bool>(in);
    std::string line;
    while (std::getline(in, line)) {
        // Strips the carriage return of a CRLF file first, so that a blank line there counts as
        // empty too.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        out.push_back(line);
    }
    return out;
}

// Each piece must end in a newline: "A\nB\n" gives A and B, and text after the last newline is
// dropped.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    return out;
}

// Padding to four digits makes the keys sort as text in the order of the entries: wordthree0009
// comes before wordthree0010.
std::string wordKey(std::size_t i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "wordthree%04zu", i);
    return buf;
}

} // namespace

// Three digits for each code, so {7, 42} becomes "007042". For codes from 0 to 999 the string can
// be cut back into codes without separators.
std::string WordLists::codeString(const std::vector<int>& codes) {
    std::string s;
    char buf[8];
    for (int c : codes) {
        std::snprintf(buf, sizeof buf, "%03d", c);
        s += buf;
    }
    return s;
}

// Counts the entries of every plist, so a math row adds two: its answer and its question.
std::size_t WordLists::puzzleCount() const {
    std::size_t n = 0;
    for (const Puzzle& p : puzzles_) n += p.entries.size();
    return n;
}

// False means only that the file could not be opened. Faults in the content go to problems, which
// is what load() judges by.
bool WordLists::readList(const std::string& path, const std::string& plist, int maxCells,
                         int kanjiSet, std::string& problems) {
    bool ok = false;
    std::vector<std::string> lines = readLines(path, ok);
    if (!ok) {
        problems += "cannot read " + path + "\n";
        return false;
    }
    return readWords(path, lines, plist, maxCells, kanjiSet, problems);
}

// A bad line is reported and skipped, so that one run lists all the faults. The puzzle is added
// even when it had some; load() then fails because problems is not empty.
bool WordLists::readWords(const std::string& path, const std::vector<std::string>& lines,
                          const std::string& plist, int maxCells, int kanjiSet,
                          std::string& problems) {
    Puzzle p{plist, {}};
    std::set<std::string> seen;
    for (const std::string& line : lines) {
        std::string word = line, kanji;
        // A line is a word, or a word, a tab and its kanji. The kanji part is used only when
        // kanjiSet is above 0.
        auto tab = line.find('\t');
        if (tab != std::string::npos) {
            word = line.substr(0, tab);
            kanji = line.substr(tab + 1);
        }
        std::vector<int> codes;
        std::string err;
        if (!table_.encode(word, codes, &err)) {
            problems += path + ": " + err + "\n";
            continue;
        }
        // maxCells is the number of cells on the board, for instance 16 on a 4 x 4 one, and each
        // character takes one cell.
        if (codes.size() < 2 || static_cast<int>(codes.size()) > maxCells) {
            problems += path + ": '" + word + "' has " + std::to_string(codes.size()) +
                        " characters; its grid takes 2 to " + std::to_string(maxCells) + "\n";
            continue;
        }
        // A repeated word is still added, but the message alone makes load() fail.
        if (!seen.insert(word).second) problems += path + ": '" + word + "' is listed twice\n";
        if (kanjiSet > 0) {
            if (kanji.empty()) {
                problems += path + ": '" + word + "' has no kanji\n";
                continue;
            }
            // The picture is named after the word's codes: {7, 42} gives "k007042". This has to
            // come before codes is moved into the entries below.
            kanji_.push_back({"k" + codeString(codes), kanji, kanjiSet});
        }
        p.entries.push_back(std::move(codes));
    }
    // Only accepted entries count here, so a file with many rejected lines can draw this message
    // as well.
    if (p.entries.size() < kMinEntries || p.entries.size() > kMaxEntries)
        problems += path + ": holds " + std::to_string(p.entries.size()) +
                    " puzzles; a file needs " + std::to_string(kMinEntries) + " to " +
                    std::to_string(kMaxEntries) + "\n";
    puzzles_.push_back(std::move(p));
    return true;
}

// Filters the words through the dictionary, then hands the rest to readWords() with kanjiSet 0.
// dictionary_ must be filled before this is called.
bool WordLists::readEnglishList(const std::string& path, const std::string& plist, int maxCells,
                                std::string& problems) {
    bool ok = false;
    std::vector<std::string> lines = readLines(path, ok);
    if (!ok) {
        problems += "cannot read " + path + "\n";
        return false;
    }
    // The same checks as the other lists, on the word in capitals; and a real word first.
    std::string capitals;
    for (const std::string& word : lines) {
        // The lower-case form is looked up, since the dictionary is stored that way; the
        // upper-case form is what gets encoded, so messages from readWords() show capitals.
        std::string lower, upper;
        for (char ch : word) {
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        if (!dictionary_.count(lower)) {
            problems += path + ": '" + word + "' is not a word of the dictionary\n";
            continue;
        }
        capitals += upper + "\n";
    }
    return readWords(path, splitLines(capitals), plist, maxCells, 0, problems);
}

bool WordLists::readMath(const std::string& path, std::string& problems) {
    bool ok = false;
    std::vector<std::string> lines = readLines(path, ok);
    if (!ok) {
        problems += path + ": cannot read\n";
        return false;
    }
    // Both lists grow together, one entry each for an accepted row, so a question and its answer
    // get the same key in their two plists.
    Puzzle answers{"MathAnswer.plist", {}}, questions{"CategoryMath.plist", {}};
    for (const std::string& line : lines) {
        auto tab = line.find('\t');
        if (tab == std::string::npos) {
            problems += path + ": expected question<TAB>answer in '" + line + "'\n";
            continue;
        }
        std::string q = line.substr(0, tab), a = line.substr(tab + 1);
        // Work the question out: number, sign, number, "=".
        std::vector<std::string> parts = CharTable::splitUtf8(q);
        // "12+34=" is read as lhs 12, op "+", rhs 34; the loop stops short of the closing "=".
        // Digits go to lhs until the sign is seen, then to rhs. A second sign or any other
        // character makes the row bad, and so does an ASCII hyphen, because the minus expected
        // here is the mathematical one.
        long lhs = 0, rhs = 0;
        std::string op;
        bool second = false, good = !parts.empty() && parts.back() == "=";
        for (std::size_t i = 0; good && i + 1 < parts.size(); ++i) {
            const std::string& ch = parts[i];
            if (ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9')
                (second ? rhs : lhs) = (second ? rhs : lhs) * 10 + (ch[0] - '0');
            else if (!second && (ch == "+" || ch == "−" || ch == "×" || ch == "÷")) {
                op = ch;
                second = true;
            } else
                good = false;
        }
        // Division counts only when it is exact: "84÷7=" gives 12, while "85÷7=" and a division by
        // zero fall through to -1.
        long expect = op == "+"                                   ? lhs + rhs
                      : op == "−"                                 ? lhs - rhs
                      : op == "×"                                 ? lhs * rhs
                      : (op == "÷" && rhs != 0 && lhs % rhs == 0) ? lhs / rhs
                                                                  : -1;
        // The answer is compared as text, so "046" is refused where 46 is due.
        if (!good || !second || std::to_string(expect) != a) {
            problems += path + ": '" + q + "' does not give " + a + "\n";
            continue;
        }
        std::vector<int> qc, ac;
        std::string err;
        if (!table_.encode(q, qc, &err) || !table_.encode(a, ac, &err)) {
            problems += path + ": " + err + "\n";
            continue;
        }
        // 36 is the number of cells on the 6 x 6 board. "3+4=" is correct but refused, as its
        // answer has a single digit.
        if (ac.size() < 2 || ac.size() > 36 || qc.size() > 36) {
            problems += path + ": '" + q + "' answer must have 2 to 36 digits\n";
            continue;
        }
        questions.entries.push_back(std::move(qc));
        answers.entries.push_back(std::move(ac));
    }
    // Checking the answers is enough, since the questions have the same count.
    if (answers.entries.size() < kMinEntries || answers.entries.size() > kMaxEntries)
        problems += path + ": needs " + std::to_string(kMinEntries) + " to " +
                    std::to_string(kMaxEntries) + " questions\n";
    puzzles_.push_back(std::move(answers));
    puzzles_.push_back(std::move(questions));
    return true;
}

// The order matters: encoding needs the character table, and the English lists need the dictionary
// as well. If either of these cannot be loaded it returns at once; from there on problems are
// gathered and reported together.
bool WordLists::load(const std::string& dir, const std::string& dictionary, std::string* error) {
    std::string problems;
    if (!table_.load(dir + "/chars.tsv", &problems)) {
        if (error) *error = problems;
        return false;
    }
    {
        std::ifstream in(dictionary);
        if (!in) {
            if (error)
                *error = "cannot read the dictionary " + dictionary +
                         " that English answers are checked against (Debian: wamerican)\n";
            return false;
        }
        for (std::string word; std::getline(in, word);) {
            // Folding to lower case lets a capitalised dictionary entry match, as "Polish" does
            // for "polish".
            for (char& ch : word)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            dictionary_.insert(word);
        }
    }
    // The results are ignored here and below because each failure also adds a line to problems.
    // The limits 16, 25 and 36 are the cells of the 4 x 4, 5 x 5 and 6 x 6 boards.
    readList(dir + "/LevelListFour.txt", "LevelListFour.plist", 16, 0, problems);
    readList(dir + "/LevelListFive.txt", "LevelListFive.plist", 25, 0, problems);
    readList(dir + "/LevelListSix.txt", "LevelListSix.plist", 36, 0, problems);
    // The category games play on the 6 x 6 board.
    readList(dir + "/CategorySocial.txt", "CategorySocial.plist", 36, 0, problems);
    readList(dir + "/CategoryScien.txt", "CategoryScien.plist", 36, 0, problems);
    readList(dir + "/CategoryNone.txt", "CategoryNone.plist", 36, 0, problems);
    // These two lists need kanji on every line; the last number before problems is the set their
    // pictures are filed under.
    readList(dir + "/CategoryJapanese1.txt", "CategoryJapanese1.plist", 36, 1, problems);
    readList(dir + "/CategoryJapanese2.txt", "CategoryJapanese2.plist", 36, 2, problems);
    readMath(dir + "/Math.tsv", problems);
    // The English edition: its own files beside the Japanese ones, the same grids.
    const std::string en = dir + "/english";
    readEnglishList(en + "/LevelListFour.txt", "LevelListFourEn.plist", 16, problems);
    readEnglishList(en + "/LevelListFive.txt", "LevelListFiveEn.plist", 25, problems);
    readEnglishList(en + "/LevelListSix.txt", "LevelListSixEn.plist", 36, problems);
    readEnglishList(en + "/CategorySocial.txt", "CategorySocialEn.plist", 36, problems);
    readEnglishList(en + "/CategoryScien.txt", "CategoryScienEn.plist", 36, problems);
    readEnglishList(en + "/CategoryNone.txt", "CategoryNoneEn.plist", 36, problems);
    // An English file asks at least as many puzzles as its Japanese twin.
    auto count = [this](const std::string& file) {
        for (const Puzzle& p : puzzles_)
            if (p.file == file) return p.entries.size();
        return std::size_t{0};
    };
    for (const char* ja : {"LevelListFour", "LevelListFive", "LevelListSix", "CategorySocial",
                           "CategoryScien", "CategoryNone"}) {
        const std::string jaFile = std::string(ja) + ".plist",
                          enFile = std::string(ja) + "En.plist";
        if (count(enFile) < count(jaFile))
            problems += enFile + ": holds " + std::to_string(count(enFile)) +
                        " puzzles, fewer than " + jaFile + "'s " + std::to_string(count(jaFile)) +
                        "\n";
    }
    if (!problems.empty()) {
        if (error) *error = problems;
        return false;
    }
    return true;
}

// Call it after load() has returned true: it does no checks of its own and writes whatever
// puzzles_ holds. It stops at the first file that fails and leaves those written before it in
// place.
bool WordLists::write(const std::string& outDir, std::string* error) const {
    for (const Puzzle& p : puzzles_) {
        moth::plist::Dict d;
        for (std::size_t i = 0; i < p.entries.size(); ++i) d[wordKey(i)] = codeString(p.entries[i]);
        if (!moth::plist::writeFile(outDir + "/" + p.file, moth::plist::Value(std::move(d)), error))
            return false;
    }
    return true;
}

} // namespace bake
