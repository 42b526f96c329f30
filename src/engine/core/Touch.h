// One touch as handlers see it: where it is now, where it started, in design points.
#pragma once

#include "engine/base/Types.h"

namespace moth {

struct Touch {
    int id = 0;
    Vec2 location;      // world (design points)
    Vec2 startLocation; // where it went down
    Vec2 previousLocation;
};

} // namespace moth
