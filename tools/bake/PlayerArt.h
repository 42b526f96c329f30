// The player, a little miner with a lamp helmet and a pick: standing, dropping, walking and
// digging left, right and down, the dead animation and the attack spin (100 x 100 points each),
// and the attack cut-in pictures.
#pragma once

#include "Sheet.h"

namespace bake {

class PlayerArt {
public:
    static void addTo(Sheet& sheet);

    struct Pose {
        int facing = 0;      // 0 front, -1 left, 1 right
        double step = 0;     // leg swing, -1..1
        double pick = 0;     // pick angle in radians from rest
        bool armsUp = false; // falling
        double squash = 0;   // 0..1, dead
        double spin = 0;     // body rotation, attack
        double glow = 0;     // 0..1, attack aura
        double bob = 0;      // vertical offset
    };
    static void drawMiner(Canvas& c, const Pose& p);
};

} // namespace bake
