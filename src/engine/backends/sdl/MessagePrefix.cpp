// The host's name on the SDL backend's messages.
#include "engine/backends/sdl/MessagePrefix.h"

#include <cstdio>

namespace moth {

namespace {
std::string& prefix() {
    static std::string p;
    return p;
}
} // namespace

void setMessagePrefix(std::string p) {
    prefix() = std::move(p);
}

const std::string& messagePrefix() {
    return prefix();
}

void backendMessage(const std::string& text) {
    std::fprintf(stderr, "%s%s\n", prefix().c_str(), text.c_str());
}

} // namespace moth
