// A plain sprite made from a frame name (the word-find cells).
#include "play/CustomSprite.h"

void CustomSprite::setInit(const std::string& frameName) {
    initWithFrameName(frameName);
}
