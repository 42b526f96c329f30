// Ground blocks: the four tile sets (codes 00..17 each), the cracked hard block and the goal
// ground. Every block is 100 x 100 points; the game draws it at scale 0.4 in a 40-point cell.
#pragma once

#include "Sheet.h"

namespace bake {

class BlockArt {
public:
    static void addTo(Sheet& sheet);
    // Draws block `code` of tile set `set` (0 zoo, 1 aground, 2 eground, 3 uground).
    static void drawBlock(Canvas& c, int set, int code);
    static void drawItem(Canvas& c, int code, double cx, double cy, double s);
};

} // namespace bake
