// Frame animation: shows a list of sprite frames on a Sprite, a fixed delay per frame.
#pragma once

#include <string>
#include <vector>

#include "engine/actions/Action.h"

namespace moth {

struct SpriteFrame;

struct Animation {
    std::vector<const SpriteFrame*> frames; // unknown names are left out when built by name
    float delayPerFrame = 0.1f;
    int loops = 1;
    // true: the sprite gets back the frame it had before; false: it stays on the last frame.
    bool restoreOriginalFrame = false;

    // Frames looked up in the sprite-frame cache by name.
    static Animation fromFrameNames(const std::vector<std::string>& names, float delay,
                                    int loops = 1, bool restoreOriginalFrame = false);
    // printf-style numbered names: ("wleft%02d", 0, 3) gives wleft00 .. wleft03.
    static Animation fromNumbered(const char* format, int first, int last, float delay,
                                  int loops = 1, bool restoreOriginalFrame = false);
};

class Sprite;

class Animate : public ActionInterval {
public:
    static std::unique_ptr<Animate> create(Animation animation);
    explicit Animate(Animation animation);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    void stop() override;

private:
    Animation animation_;
    const SpriteFrame* original_ = nullptr;
    Sprite* sprite_ = nullptr;
    int shown_ = -1;
};

} // namespace moth
