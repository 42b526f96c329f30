// The digging game's level lists: reads the tables of assets/levels, checks that every level
// 01..99 has every key with a sane value, and writes the four level-list plists.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace bake {

class LevelTables {
public:
    // Reads and checks all four tables; false with every problem found, one a line.
    bool load(const std::string& levelsDir, std::string* error);
    bool write(const std::string& outDir, std::string* error) const;

    // The key columns of a board list and of the story list, in table order.
    static const std::vector<std::string>& boardColumns();
    static const std::vector<std::string>& storyColumns();

private:
    struct Table {
        std::string plist;
        std::vector<std::string> columns;
        std::map<int, std::vector<double>> rows; // by level / stage
    };
    bool readTable(const std::string& path, const std::string& plist,
                   const std::vector<std::string>& columns, std::string& problems);
    void checkBoards(const Table& t, std::string& problems) const;
    void checkStory(const Table& t, std::string& problems) const;
    std::vector<Table> tables_;
};

} // namespace bake
