// What the SDL backend puts before the lines it writes on stderr: the host names itself
// ("velmoth: "), so the backend need not know what it serves.
#pragma once

#include <string>

namespace moth {

void setMessagePrefix(std::string prefix);
const std::string& messagePrefix(); // "" until a host sets one
// Writes prefix + text + newline on stderr.
void backendMessage(const std::string& text);

} // namespace moth
