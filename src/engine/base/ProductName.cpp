// The host's name for itself, set once before anything runs.
#include "engine/base/ProductName.h"

namespace moth {

namespace {
std::string& name() {
    static std::string n;
    return n;
}
} // namespace

void setProductName(std::string n) {
    name() = std::move(n);
}

const std::string& productName() {
    return name();
}

std::string productPrefix() {
    return name().empty() ? std::string() : name() + ": ";
}

} // namespace moth
