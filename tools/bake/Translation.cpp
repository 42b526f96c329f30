// Looks the table's rows up by their English.
#include "Translation.h"

#include <cctype>
#include <map>
#include <set>

#include "engine/base/Utf8.h"
#include "game/shell/TextTable.h"

namespace bake {
namespace {

// Built on the first call and shared from then on. When an English text repeats, emplace keeps the
// row that came first, and conflicts() relies on that.
const std::map<std::string, std::string>& byEnglish() {
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> m;
        for (const TextRow& row : kTextRows) m.emplace(row.english, row.japanese);
        return m;
    }();
    return table;
}

} // namespace

const char* Translation::japanese(const std::string& english) {
    auto it = byEnglish().find(english);
    // The pointer is into the static table, so it outlives the call and the caller must not free
    // it.
    return it == byEnglish().end() ? nullptr : it->second.c_str();
}

std::string Translation::in(const std::string& english, Lang lang) {
    if (lang == Lang::English) return english;
    const char* ja = japanese(english);
    return ja ? ja : english;
}

bool Translation::keepsAsIs(const std::string& text) {
    // The game's name, the messenger's and the sign on the full-life item stay as they are.
    static const std::set<std::string> names = {"VELMOTH", "LINE", "MAX"};
    if (names.count(text)) return true;
    // run is the length of the current stretch of letters; a digit or a space sets it back to 0.
    // "A1B" therefore passes, while "OK" reaches 2 and does not.
    int run = 0;
    for (char ch : text) {
        run = std::isalpha(static_cast<unsigned char>(ch)) ? run + 1 : 0;
        if (run >= 2) return false;
    }
    return true;
}

std::string Translation::conflicts() {
    std::string out;
    // The lookup gives the first row's Japanese, so a later row that differs is the one reported.
    for (const TextRow& row : kTextRows)
        if (std::string(japanese(row.english)) != row.japanese)
            out += std::string("text \"") + row.english + "\" (" + row.id +
                   ") has two different Japanese texts\n";
    return out;
}

std::u32string Translation::wideCharacters(bool englishOnly) {
    std::set<char32_t> seen;
    std::u32string out;
    // With englishOnly the English text is read twice; seen drops the repeats, and out keeps the
    // order of first appearance.
    for (const TextRow& row : kTextRows)
        for (const char* text : {row.english, englishOnly ? row.english : row.japanese})
            for (int cp : moth::decodeUtf8(text))
                if (cp >= 0x80 && seen.insert(static_cast<char32_t>(cp)).second)
                    out.push_back(static_cast<char32_t>(cp));
    return out;
}

} // namespace bake
