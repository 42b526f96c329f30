// Content faults said once on stderr.
#include "shell/Warn.h"

#include <iostream>
#include <set>

namespace {
// A local static is built on first use, so a warning given during static initialisation still
// finds the set ready.
std::set<std::string>& saidMessages() {
    static std::set<std::string> said;
    return said;
}
} // namespace

void warnOnce(const std::string& message) {
    // insert() reports true only for a message not yet in the set.
    if (saidMessages().insert(message).second) std::cerr << "velmoth: " << message << '\n';
}

void warnOnceReset() {
    saidMessages().clear();
}
