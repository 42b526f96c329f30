// Literal scanning of the game's sources.
#include "NameScanner.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace assets {
namespace {

const std::regex& fileRe() {
    static const std::regex re(R"(^[A-Za-z0-9_\-]+\.(plist|fnt|png|mp3)$)");
    return re;
}
// A name with one integer conversion after a non-empty prefix: "zoo%02d", "word%03dtouch",
// "remove%02d.plist". Texts like "%02d:%02d" or "%dM" are read-outs, not names.
const std::regex& formatRe() {
    // Group 1 is the width digit that rangeOf reads: "2" in "zoo%02d", empty in "zoo%d". The tail
    // admits no second %, which keeps it to one conversion.
    static const std::regex re(
        R"(^[A-Za-z_][A-Za-z0-9_]*%0?([0-9]?)d[A-Za-z0-9_]*(\.[a-z0-9]+)?$)");
    return re;
}
const std::regex& identRe() {
    static const std::regex re(R"(^[A-Za-z][A-Za-z0-9_]*$)");
    return re;
}

} // namespace

// One pass over the text, where each branch consumes a whole comment or literal, so a quote inside
// a comment opens nothing. Lines count from 1.
std::vector<std::pair<std::string, int>> NameScanner::literals(const std::string& s) {
    std::vector<std::pair<std::string, int>> out;
    int line = 1;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\n')
            ++line;
        else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') ++i;
            // The inner loop stops on the newline and the outer ++i steps over it, so it has to be
            // counted here.
            ++line;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            for (i += 2; i + 1 < s.size() && !(s[i] == '*' && s[i + 1] == '/'); ++i)
                if (s[i] == '\n') ++line;
            ++i;
        } else if (c == '\'') {
            // Character literals are skipped so that '"' does not open a string; the extra step
            // over a backslash keeps '\'' from ending early.
            for (++i; i < s.size() && s[i] != '\''; ++i)
                if (s[i] == '\\') ++i;
        } else if (c == '"') {
            std::string lit;
            for (++i; i < s.size() && s[i] != '"'; ++i) {
                // Copies the backslash and then the character after it, so an escaped quote stays
                // in the literal instead of closing it.
                if (s[i] == '\\' && i + 1 < s.size()) lit += s[i++];
                lit += s[i];
            }
            out.push_back({lit, line});
        }
    }
    return out;
}

// Each literal is judged by its own shape and by the words on its source line. The three patterns
// cannot overlap: only a format holds %, and a file name needs the dot that a frame name may not
// have. Literals that fit none are dropped.
std::vector<NameUse> NameScanner::scan(const std::string& source, const std::string& fileName) {
    std::vector<std::string> lines;
    {
        std::istringstream in(source);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
    }
    std::vector<NameUse> out;
    for (const auto& [lit, line] : literals(source)) {
        std::string where = fileName + ":" + std::to_string(line);
        const std::string& code = line - 1 < static_cast<int>(lines.size()) ? lines[line - 1] : "";
        // Text for labels is not a name, even when it looks like one ("Lv%d").
        bool labelLine =
            code.find("setString") != std::string::npos || code.find("Label") != std::string::npos;
        if (std::regex_match(lit, formatRe())) {
            if (!labelLine) out.push_back({NameUse::Kind::Format, lit, where});
        } else if (std::regex_match(lit, fileRe())) {
            out.push_back({NameUse::Kind::File, lit, where});
        } else if (std::regex_match(lit, identRe())) {
            bool button = lit.size() > 3 && (lit.ends_with("_OFF") || lit.ends_with("_ON"));
            // Frame calls: createWithFrame, initWithFrameName, setSpriteFrame, frame lists of
            // animations; lines that speak of frames hand frame names.
            bool frameLine =
                code.find("Frame") != std::string::npos || code.find("frame") != std::string::npos;
            // Here `whole` is set from `button`, so "title" in a createWithFrame call counts as a
            // possible piece; the other kinds keep the default true.
            if (button || frameLine) out.push_back({NameUse::Kind::Frame, lit, where, button});
        }
    }
    return out;
}

std::vector<NameUse> NameScanner::scanTree(const std::string& dir, int* filesSeen) {
    std::vector<NameUse> out;
    int files = 0;
    std::error_code ec;
    // A directory that cannot be opened sets ec and gives an empty list with a count of 0, which
    // is why GameNamesTest checks that files were seen. An error while advancing ends the walk
    // with the uses found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        auto ext = it->path().extension().string();
        if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(it->path());
        std::stringstream ss;
        ss << in.rdbuf();
        auto rel = std::filesystem::relative(it->path(), dir).string();
        auto uses = scan(ss.str(), rel);
        out.insert(out.end(), uses.begin(), uses.end());
        ++files;
    }
    if (filesSeen) *filesSeen = files;
    return out;
}

std::string NameScanner::expand(const std::string& format, int n) {
    std::smatch m;
    if (!std::regex_match(format, m, formatRe())) return "";
    auto pct = format.find('%');
    // The search starts at the % because the prefix may hold a d itself: "word%03dtouch" splits
    // into "word", "%03d" and "touch". Only the middle part goes to snprintf, and with a one-digit
    // width its output fits buf.
    auto d = format.find('d', pct);
    std::string conversion = format.substr(pct, d - pct + 1);
    char buf[32];
    std::snprintf(buf, sizeof buf, conversion.c_str(), n);
    return format.substr(0, pct) + buf + format.substr(d + 1);
}

int NameScanner::rangeOf(const std::string& format) {
    std::smatch m;
    if (!std::regex_match(format, m, formatRe())) return -1;
    // A format without a width is tried as two digits, so "%d" gives 99. The largest width, 9,
    // gives 999999999, which still fits an int.
    int width = m[1].str().empty() ? 2 : std::stoi(m[1].str());
    int top = 1;
    for (int i = 0; i < width; ++i) top *= 10;
    return top - 1;
}

} // namespace assets
