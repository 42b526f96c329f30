// Looks a text up in the language the game speaks.
#include "shell/Texts.h"

// Lookups by id index the row table directly, and an id past its end gives an empty string instead
// of reading beyond it.
const char* Texts::in(Txt id, Lang lang) {
    const auto i = static_cast<std::size_t>(id);
    if (i >= kTextCount) return "";
    return lang == Lang::Japanese ? kTextRows[i].japanese : kTextRows[i].english;
}

const char* Texts::get(Txt id) {
    return in(id, Language::current());
}

// Only the first "%s" is replaced; a text without one comes back unchanged.
std::string Texts::format(Txt id, const std::string& value) {
    std::string text = get(id);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}
