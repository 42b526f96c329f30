// UTF-8 text as code points.
#pragma once

#include <string>
#include <vector>

namespace moth {

// What a malformed sequence decodes to (REPLACEMENT CHARACTER).
constexpr int kUtf8Replacement = 0xFFFD;

// The code points of `s`; a malformed sequence (bad lead or continuation byte, overlong form,
// surrogate, past U+10FFFF, cut short) yields one U+FFFD and decoding resumes at the next byte.
std::vector<int> decodeUtf8(const std::string& s);

} // namespace moth
