// Whole-image files at the asset root: the splash "Default.png", the five help pages and their
// tall twins, and the review button pair; the full-screen ones also as "-hd" twins at twice
// the pixels.
#pragma once

#include <string>
#include <vector>

namespace bake {

class ImageBaker {
public:
    static bool write(const std::string& dir, std::string* error);
    static std::vector<std::string> names();
    // "help00.png" -> "help00-hd.png"
    static std::string hdName(const std::string& file);
    // "help00.png" -> "help00~ja.png": the picture with its words in Japanese.
    static std::string japaneseName(const std::string& file);
};

} // namespace bake
