// Particle effects: writes every effect plist (all finite, so emitters remove themselves) and
// the two particle textures they use.
#pragma once

#include <string>
#include <vector>

namespace bake {

class ParticleBaker {
public:
    static bool write(const std::string& dir, std::string* error);
    static std::vector<std::string> names(); // the plist file names written
};

} // namespace bake
