// Frame animations: the frame shown is picked from the progress, so the frames keep their
// place in time whatever the frame rate.
#include "engine/actions/Animate.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"

namespace moth {

// Frame names become pointers into the sprite-frame cache, and Animate turns progress into an
// index in that list. The pointers are not copies, so the cached frames must outlive the
// animation. A name that is not found shortens the list and with it the total duration. Restoring
// the original frame happens in update(1) or, if the action is cut short, in stop().
Animation Animation::fromFrameNames(const std::vector<std::string>& names, float delay, int loops,
                                    bool restoreOriginalFrame) {
    Animation a;
    a.delayPerFrame = delay;
    a.loops = loops;
    a.restoreOriginalFrame = restoreOriginalFrame;
    SpriteFrameCache& cache = engine().frames();
    for (const std::string& n : names) {
        if (const SpriteFrame* f = cache.find(n))
            a.frames.push_back(f);
        else
            std::fprintf(stderr, "moth: animation frame '%s' not found; left out\n", n.c_str());
    }
    return a;
}

Animation Animation::fromNumbered(const char* format, int first, int last, float delay, int loops,
                                  bool restoreOriginalFrame) {
    std::vector<std::string> names;
    // Both ends are included; first > last gives an animation without frames.
    for (int i = first; i <= last; ++i) {
        char buf[256];
        std::snprintf(buf, sizeof buf, format, i);
        names.emplace_back(buf);
    }
    return fromFrameNames(names, delay, loops, restoreOriginalFrame);
}

std::unique_ptr<Animate> Animate::create(Animation animation) {
    return std::make_unique<Animate>(std::move(animation));
}

Animate::Animate(Animation animation)
    : ActionInterval(static_cast<float>(animation.frames.size()) * animation.delayPerFrame *
                     static_cast<float>(animation.loops < 1 ? 1 : animation.loops)),
      animation_(std::move(animation)) {
    if (animation_.loops < 1) animation_.loops = 1;
}

void Animate::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // On a node that is not a Sprite this yields null: the time still runs, but nothing is shown.
    sprite_ = dynamic_cast<Sprite*>(t);
    original_ = sprite_ ? sprite_->spriteFrame() : nullptr;
    // Matches no index, so the first update sets its frame.
    shown_ = -1;
}

void Animate::update(float t) {
    if (!sprite_ || animation_.frames.empty()) return;
    const int n = static_cast<int>(animation_.frames.size());
    if (t >= 1.f) {
        if (animation_.restoreOriginalFrame && original_)
            sprite_->setSpriteFrame(original_);
        else
            sprite_->setSpriteFrame(animation_.frames.back());
        shown_ = -1;
        return;
    }
    const int total = n * animation_.loops;
    int index = static_cast<int>(t * static_cast<float>(total));
    // With 4 frames and 2 loops, t = 0.7 gives 5 of 8, which is frame 1 of the second loop. The
    // clamp covers negative progress from an easing and rounding up to total.
    index = std::min(std::max(index, 0), total - 1) % n;
    if (index != shown_) {
        sprite_->setSpriteFrame(animation_.frames[static_cast<std::size_t>(index)]);
        shown_ = index;
    }
}

void Animate::stop() {
    if (sprite_ && animation_.restoreOriginalFrame && original_) sprite_->setSpriteFrame(original_);
    ActionInterval::stop();
}

} // namespace moth
