// A scene fills the window; its position is its bottom-left corner.
#include "engine/scene/Scene.h"

#include "engine/core/Engine.h"

namespace moth {

Scene::Scene() {
    setIgnoreAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Engine::exists() ? engine().director().winSize() : Size{320, 480});
}

} // namespace moth
