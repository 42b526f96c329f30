// The pause/result layer over a play scene, shared by both modes.
#include "hud/PlayStopLayer.h"

#include "play/PlayRegistry.h"

PlayStopLayer::PlayStopLayer() : moth::ColorLayer(moth::Color4B{0, 0, 0, 192}) {
    setKeypadEnabled(true);
}

PlayStopLayer::~PlayStopLayer() {
    PlayRegistry::forget(this);
}
