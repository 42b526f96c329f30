// The code -> character table of the word-find game (assets/words/chars.tsv), both ways.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace bake {

class CharTable {
public:
    // Reads the table; false with a reason on a malformed line or a repeated code or character.
    bool load(const std::string& path, std::string* error);
    const std::map<int, std::string>& chars() const { return byCode_; }
    // The codes of a UTF-8 word; false naming the first character that has no code.
    bool encode(const std::string& utf8, std::vector<int>& codes, std::string* error) const;

    static std::vector<std::string> splitUtf8(const std::string& s);

private:
    std::map<int, std::string> byCode_;
    std::map<std::string, int> byChar_;
};

} // namespace bake
