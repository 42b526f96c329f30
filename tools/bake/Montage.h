// A contact sheet of finished screenshots: each picture scaled to one cell width, its file
// name under it, in rows, so a person can look over every screen at once.
#pragma once

#include <string>
#include <vector>

namespace bake {

class Montage {
public:
    // Writes `out`; false with a reason when a picture cannot be read or the sheet written.
    static bool write(const std::string& out, const std::vector<std::string>& pictures, int columns,
                      int cellWidth, std::string* error);
};

} // namespace bake
