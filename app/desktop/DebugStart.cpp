// The debug start into arcade play.
#include "DebugStart.h"

#include <cstdio>

bool startArcadeForDebug(int mode) {
    // The arcade play scene replaces the splash here once play is part of the build:
    //   moth::engine().director().replaceScene(GameLayer::scene(mode)); return true;
    std::fprintf(stderr,
                 "velmoth: --start-arcade %d: arcade play is not in this build yet; "
                 "starting normally\n",
                 mode);
    return false;
}
