// Runs the whole bake: sheets, fonts, particles, images, data plists and sounds, in parallel
// where the pieces are independent, and reports how long it took.
#pragma once

#include <string>

namespace bake {

struct BakeOptions {
    std::string sourceDir;       // the repo's assets/
    std::string outDir;          // where the game's assets go; empty: none
    std::string contactSheetDir; // where contact sheets go; empty: none
    int jobs = 2;
    bool sounds = true;
    // The word list every English answer must be in (Debian's wamerican).
    std::string dictionary = "/usr/share/dict/american-english";
};

class Baker {
public:
    // 0 on success; otherwise every problem is on stderr.
    static int run(const BakeOptions& options);
};

} // namespace bake
