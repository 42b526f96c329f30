// The still background behind a play scene.
#include "play/BackgroundLayer.h"

#include "engine/core/Engine.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleEmitter.h"
#include "hud/PlayRegistry.h"
#include "shell/ScreenFit.h"

using namespace moth;

// Puts one named picture, fitted to the screen, at z 0 and a particle effect at the window's
// centre above it, then asks PlayRegistry to forget the layer when it is destroyed.
BackgroundLayer::BackgroundLayer() : BackgroundLayer("background") {}

BackgroundLayer::BackgroundLayer(const std::string& frameName) {
    Size win = engine().director().winSize();
    Vec2 centre(win.width / 2, win.height / 2);
    auto picture = Sprite::createWithFrame(frameName);
    ScreenFit::fill(*picture);
    addChild(std::move(picture), 0);
    auto stars = ParticleEmitter::create("star.plist");
    // A finished effect takes itself off the layer.
    stars->setAutoRemoveOnFinish(true);
    stars->setPosition(centre);
    addChild(std::move(stars), 1);
}

BackgroundLayer::~BackgroundLayer() {
    PlayRegistry::forget(this);
}
