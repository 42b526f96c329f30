// Finds the asset names the game's code asks for: string literals that are file names, frame
// names (button frames, literals handed to frame calls) and numbered formats ("zoo%02d").
#pragma once

#include <string>
#include <vector>

namespace assets {

struct NameUse {
    enum class Kind { File, Frame, Format };
    Kind kind;
    std::string text;  // the literal as written
    std::string where; // file:line
    // A frame literal that is a button frame by its name ("_OFF"/"_ON") must be a whole
    // frame name; one found only on a line about frames may be a piece the code joins.
    bool whole = true;
};

class NameScanner {
public:
    // The string literals of C++ source text, comments skipped, escapes kept as written.
    static std::vector<std::pair<std::string, int>> literals(const std::string& source);
    // The asset uses among the literals of one source file.
    static std::vector<NameUse> scan(const std::string& source, const std::string& fileName);
    // Every .h/.cpp below dir.
    static std::vector<NameUse> scanTree(const std::string& dir, int* filesSeen = nullptr);

    // For a format with one integer conversion: the text with n put in, or "" when the
    // literal is not such a format.
    static std::string expand(const std::string& format, int n);
    // The largest value the format's conversion can take (99 for %02d, 999 for %03d ...).
    static int rangeOf(const std::string& format);
};

} // namespace assets
