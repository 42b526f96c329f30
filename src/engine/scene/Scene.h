// The root of a screen. The director runs one scene at a time (no stack).
#pragma once

#include "engine/scene/Node.h"

namespace moth {

class Scene : public Node {
public:
    Scene(); // content size = the design size, anchor ignored
    std::string className() const override { return "Scene"; }
};

} // namespace moth
