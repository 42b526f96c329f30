// The name of the program the engine serves, given by the host at start-up ("velmoth"): the
// engine's own texts that name the program (its lines on stderr, "in use by another ...") and
// the page hooks of the browser build take it from here, so the engine knows no product.
#pragma once

#include <string>

namespace moth {

void setProductName(std::string name);
// "" until the host names it.
const std::string& productName();
// "<name>: " for the start of a line on stderr ("" while unnamed).
std::string productPrefix();

} // namespace moth
