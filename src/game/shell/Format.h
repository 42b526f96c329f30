// Text from a printf format holding one int: frame names ("zoo%02d"), level-list keys
// ("numIcons%02d") and labels, written one way everywhere.
#pragma once

#include <cstdio>
#include <string>

inline std::string formatInt(const char* format, int n) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}

// A row of ground reads as ten metres wherever a player sees a depth; records, goals and the
// store keep rows.
inline constexpr int kMetresPerRow = 10;
constexpr int metresOf(int rows) {
    return rows * kMetresPerRow;
}
