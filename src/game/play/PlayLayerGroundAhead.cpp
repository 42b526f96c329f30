// The ground a taller screen shows under the built rows, and the camera's height.
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/Sprite.h"
#include "play/PlayLayer.h"
#include "play/PlayLayerShared.h"
#include "shell/ScreenFit.h"
#include "state/GameSettings.h"

using namespace moth;
using namespace playshared;

float PlayLayer::cameraHeight() {
    // 300 on the 480-point screen: the miner keeps his distance from the top.
    return ScreenFit::top(300.f);
}

int PlayLayer::groundAheadRows(float designHeight) {
    // The built rows reach 100 points under the bottom of the 480-point screen; every point
    // of height more needs ground under them, with a row to spare for the camera's lag.
    const float extra = designHeight - ScreenFit::kBaseHeight;
    if (!(extra > 0.f)) return 0;
    return static_cast<int>(std::ceil(extra / kCellSize)) + 1;
}

void PlayLayer::showGroundAhead() {
    const int rows = groundAheadRows(ScreenFit::height());
    if (rows == 0) return;
    if (!groundAhead_) {
        // Drawn under the blocks; its children carry no block tags, so nothing of the run
        // finds them.
        groundAhead_ = addChild(std::make_unique<Node>(), -1);
    }
    groundAhead_->removeAllChildren();
    GameSettings* gs = settings();
    // The row the next build takes, and where it will stand.
    const int next = gs->getEndY() - 6;
    for (int k = 0; k < rows; ++k) {
        const int row = next - k;
        if (row < 0) break; // the floor of this board
        for (int c = 0; c < kColumns; ++c) {
            const int code = gs->board[c][row];
            if (code == Cell::kNone) continue;
            Vec2 at = firstBoard_ ? gs->getLocationPoint(Vec2(float(c), float(displayRow_ - k)))
                                  : Vec2(gs->getLocationPoint(Vec2(float(c), float(displayRow_))).x,
                                         float(lowestY_ - 40 * (k + 1)));
            auto picture = Sprite::createWithFrame(blockFrameName(code));
            picture->setScale(kBlockScale);
            picture->setPosition(at);
            groundAhead_->addChild(std::move(picture));
        }
    }
}
