// One ground block of the digging board.
#include "play/GRSprite.h"

void GRSprite::setInit(const std::string& frameName) {
    initWithFrameName(frameName);
}
