// A full-window node: content size = the design size, position = its bottom-left corner.
#pragma once

#include "engine/scene/Node.h"

namespace moth {

class Layer : public Node {
public:
    Layer();
    std::string className() const override { return "Layer"; }
    // Device keys (the Android back key); accepted and ignored, as no screen handles one.
    void setKeypadEnabled(bool v) { keypad_ = v; }
    bool isKeypadEnabled() const { return keypad_; }

private:
    bool keypad_ = false;
};

} // namespace moth
