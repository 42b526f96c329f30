// The game's texts as one table, English and Japanese side by side (rows in TextTable.inc).
// Header only, so that the baker reads the same rows for the captions it draws and the
// glyphs it bakes.
#pragma once

#include <cstddef>

enum class Txt {
#define VELMOTH_TEXT(id, en, ja) id,
#include "TextTable.inc"
#undef VELMOTH_TEXT
};

struct TextRow {
    const char* id;
    const char* english;
    const char* japanese;
};

inline constexpr TextRow kTextRows[] = {
#define VELMOTH_TEXT(id, en, ja) {#id, en, ja},
#include "TextTable.inc"
#undef VELMOTH_TEXT
};

inline constexpr std::size_t kTextCount = sizeof kTextRows / sizeof kTextRows[0];
