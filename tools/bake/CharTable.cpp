// Reads the character table and encodes words with it.
#include "CharTable.h"

#include <fstream>
#include <sstream>

namespace bake {

// Splits UTF-8 text into characters and maps them to number codes through a table read from a
// file. load() fills two maps that mirror each other, and encode() looks up each character that
// splitUtf8() yields, so load() must come first. The lead byte alone gives the length: 0xC3 means
// 2 bytes, 0xE3 means 3.
std::vector<std::string> CharTable::splitUtf8(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// Adds to the entries already held; after a failure the lines read before it remain.
bool CharTable::load(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        auto tab = line.find('\t');
        std::string where = path + ":" + std::to_string(lineNo);
        if (tab == std::string::npos) {
            if (error) *error = where + ": expected code<TAB>character";
            return false;
        }
        // stoi throws on text that is not a number, which leaves -1 for the range check to refuse.
        int code = -1;
        try {
            code = std::stoi(line.substr(0, tab));
        } catch (...) {
        }
        std::string ch = line.substr(tab + 1);
        if (code < 0 || code > 999 || splitUtf8(ch).size() != 1) {
            if (error) *error = where + ": bad code or not one character";
            return false;
        }
        // Both sides must be unique, or the two maps would disagree.
        if (byCode_.count(code) || byChar_.count(ch)) {
            if (error) *error = where + ": code or character given twice";
            return false;
        }
        byCode_[code] = ch;
        byChar_[ch] = code;
    }
    return true;
}

bool CharTable::encode(const std::string& utf8, std::vector<int>& codes, std::string* error) const {
    // An empty word succeeds with no codes; a failure leaves those found so far.
    codes.clear();
    for (const std::string& ch : splitUtf8(utf8)) {
        auto it = byChar_.find(ch);
        if (it == byChar_.end()) {
            if (error) *error = "character '" + ch + "' of '" + utf8 + "' has no code";
            return false;
        }
        codes.push_back(it->second);
    }
    return true;
}

} // namespace bake
