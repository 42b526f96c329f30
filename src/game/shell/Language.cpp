// The language setting and the choice a first start makes from the system's languages.
#include "shell/Language.h"

#include <cctype>

#include "engine/core/Engine.h"

namespace {

// "ja_JP.UTF-8" -> "ja", "en-GB" -> "en", "C" -> "c".
std::string primaryTag(const std::string& name) {
    std::string tag;
    for (char ch : name) {
        if (ch == '-' || ch == '_' || ch == '.' || ch == '@') break;
        tag += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return tag;
}

} // namespace

Lang Language::fromPreferred(const std::vector<std::string>& preferred) {
    for (const std::string& name : preferred) {
        const std::string tag = primaryTag(name);
        if (tag == "ja") return Lang::Japanese;
        if (tag == "en") return Lang::English;
    }
    return Lang::English;
}

Lang Language::current() {
    moth::Engine& engine = moth::engine();
    moth::Store& store = engine.store();
    if (!store.has(kKey)) {
        const Lang chosen = fromPreferred(engine.preferredLanguages());
        // Saved with the first start's other defaults, in their one flush.
        store.setInt(kKey, static_cast<int>(chosen));
        return chosen;
    }
    // Anything but the Japanese value (a damaged entry, a language of a later version)
    // speaks English.
    return store.getInt(kKey) == static_cast<int>(Lang::Japanese) ? Lang::Japanese : Lang::English;
}

void Language::set(Lang lang) {
    moth::Store& store = moth::engine().store();
    store.setInt(kKey, static_cast<int>(lang));
    store.flush();
    apply();
}

void Language::apply() {
    moth::engine().frames().setVariant(variant(current()));
}

const char* Language::variant(Lang lang) {
    return lang == Lang::Japanese ? "ja" : "";
}
