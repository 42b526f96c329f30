// Key words, in the order of moth::Key.
#include "KeyNames.h"

namespace {

// Translates keys to words and back through one table indexed by the key's number, so its order
// must follow the enum's.
constexpr const char* kWords[moth::kKeyCount] = {"left",  "right", "up",       "down",
                                                 "enter", "pause", "pageup",   "pagedown",
                                                 "back",  "tab",   "shift-tab"};

} // namespace

const char* keyWord(moth::Key key) {
    const int i = int(key);
    return i >= 0 && i < moth::kKeyCount ? kWords[i] : "";
}

// The match is exact and case-sensitive; an unknown word leaves key as it was.
bool keyFromWord(const std::string& word, moth::Key& key) {
    for (int i = 0; i < moth::kKeyCount; ++i) {
        if (word == kWords[i]) {
            key = moth::Key(i);
            return true;
        }
    }
    return false;
}

std::string keyWordList() {
    std::string s;
    // The empty check keeps a separator from leading the list.
    for (const char* w : kWords) s += (s.empty() ? "" : ", ") + std::string(w);
    return s;
}
