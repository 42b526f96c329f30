// A layer fills the window and ignores its anchor for placement (it still scales and turns
// about its centre).
#include "engine/scene/Layer.h"

#include "engine/core/Engine.h"

namespace moth {

Layer::Layer() {
    setIgnoreAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Engine::exists() ? engine().director().winSize() : Size{320, 480});
}

} // namespace moth
