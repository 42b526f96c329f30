// Reads the system's language for the game's first start.
#include "HostLanguages.h"

#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

// Returns at most one entry: the first of the three that is neither null nor empty, with its text
// unchanged. With lcAll null, lcMessages "" and lang "de_DE.UTF-8" the result is {"de_DE.UTF-8"},
// encoding suffix included.
std::vector<std::string> localeLanguages(const char* lcAll, const char* lcMessages,
                                         const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang})
        if (value != nullptr && *value != '\0') return {value};
    return {};
}

std::vector<std::string> hostLanguages() {
#ifdef __EMSCRIPTEN__
    // One line per language, best first.
    char list[512] = {};
    // stringToUTF8 is given the buffer's size and ends the text within it, so a very long list is
    // cut short rather than written past the end.
    EM_ASM(
        {
            var names = (navigator.languages && navigator.languages.length)
                            ? Array.prototype.slice.call(navigator.languages)
                            : [navigator.language || ""];
            stringToUTF8(names.join("\n"), $0, $1);
        },
        list, sizeof list);
    std::vector<std::string> out;
    const std::string all = list;
    std::size_t start = 0;
    // The last name has no newline after it, so the break ends the loop: "de\nen" yields "de",
    // moves start to 3, then yields "en". An empty list makes one pass and adds nothing.
    while (start <= all.size()) {
        const std::size_t end = all.find('\n', start);
        const std::string name = all.substr(start, end == std::string::npos ? end : end - start);
        if (!name.empty()) out.push_back(name);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
#else
    return localeLanguages(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
#endif
}
