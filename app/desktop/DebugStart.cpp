// The debug start into arcade play.
#include "DebugStart.h"

#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"
#include "play/GameLayer.h"

bool startArcadeForDebug(int mode) {
    moth::engine().director().replaceScene(GameLayer::scene(mode));
    return true;
}
