// The root of a screen. The director runs one scene at a time (no stack).
#pragma once

#include "engine/scene/Node.h"

namespace moth {

class Scene : public Node {
public:
    Scene(); // content size = the design size, anchor ignored
    std::string className() const override { return "Scene"; }
    // A screen that is ready for touches as soon as it shows takes them while it still fades
    // in; others wait for the end of the fade (their set-up may finish only then).
    void setTouchesWhileFadingIn(bool on) { touchesWhileFadingIn_ = on; }
    bool touchesWhileFadingIn() const { return touchesWhileFadingIn_; }

private:
    bool touchesWhileFadingIn_ = false;
};

} // namespace moth
