// The names the game loads, as its asset list gives them: frames, and files by kind.
#pragma once

#include <string>
#include <vector>

namespace assets {

struct AssetCatalog {
    static const std::vector<std::string>& sheets(); // the 14 sheet stems, in order
    static std::vector<std::string> frames();        // every fixed frame name
    static std::vector<std::string> images();
    static std::vector<std::string> fonts();
    static std::vector<std::string> particles();
    static std::vector<std::string> sounds();
    static std::vector<std::string> boardLists();  // the three board level lists
    static std::vector<std::string> puzzleFiles(); // word-find puzzle files
};

} // namespace assets
