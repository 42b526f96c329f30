// The visible height and the places derived from it.
#include "shell/ScreenFit.h"

#include "engine/core/Engine.h"
#include "engine/scene/Node.h"

float ScreenFit::height() {
    // Without an engine the height is 480, so extra() is 0 and top() and middle() return the
    // height they were given.
    return moth::Engine::exists() ? moth::engine().director().winSize().height : kBaseHeight;
}

float ScreenFit::extra() {
    return height() - kBaseHeight;
}

void ScreenFit::fill(moth::Node& picture) {
    const float h = height();
    const float w = moth::Engine::exists() ? moth::engine().director().winSize().width : 320.f;
    picture.setPosition(w / 2, h / 2);
    const float drawn = picture.contentSize().height;
    // Only stretches: a 480-point picture on a 600-point screen gets 1.25, a taller one keeps its
    // scale.
    if (drawn > 0 && drawn * picture.scaleY() < h) picture.setScaleY(h / drawn);
}
