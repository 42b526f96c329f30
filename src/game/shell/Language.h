// The language the game speaks, English or Japanese: kept in the store under a key of its
// own, chosen on the first start from the languages the system asks for, and switched from
// the title and the options. Pictures with words in them have a Japanese twin
// ("<frame>~ja", "<stem>~ja.png") that the engine shows for them while the game speaks
// Japanese.
#pragma once

#include <string>
#include <vector>

enum class Lang { English = 0, Japanese = 1 };

class Language {
public:
    static constexpr const char* kKey = "LanguageKey";

    // The stored language; a store without one gets the system's (and keeps it).
    static Lang current();
    // Stores the language, flushes, and lets the twin pictures stand in (or not).
    static void set(Lang lang);
    // Makes the frames follow the stored language; start-up calls it before any scene.
    static void apply();

    // The first language of `preferred` the game speaks ("ja", "ja-JP", "ja_JP.UTF-8",
    // "en-GB"...); English when it names none of them.
    static Lang fromPreferred(const std::vector<std::string>& preferred);
    // What the frame cache and the file twins are called by: "" or "ja".
    static const char* variant(Lang lang);
};
