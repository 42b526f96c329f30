// Whole-image files at the asset root: the splash "Default.png", the five help pages and their
// tall twins, and the review button pair.
#pragma once

#include <string>
#include <vector>

namespace bake {

class ImageBaker {
public:
    static bool write(const std::string& dir, std::string* error);
    static std::vector<std::string> names();
};

} // namespace bake
