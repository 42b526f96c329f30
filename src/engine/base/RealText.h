// Reals as text, the same on every standard library: the shortest text that reads back to the
// very same double, and a strict reader of decimal text (saves, scripts, flags).
#pragma once

#include <string>
#include <string_view>

namespace moth {

// The shortest decimal text that reads back exactly, in the plain or the exponent form,
// whichever is shorter (the plain one on a tie): 0.1, 100, 1e+22, 5e-324, -0. Infinities and
// NaN come out as "inf", "-inf" and "nan".
std::string formatReal(double value);

// Reads a whole text as a real: an optional '-', digits with an optional '.' and an optional
// exponent, or inf/infinity/nan in any case. No spaces, no '+', no hexadecimal; a value too
// large for a double is refused, one too small reads as the nearest double (maybe 0).
bool parseReal(std::string_view text, double& out);

} // namespace moth
