// UTF-8 decoding shared by the labels, the baker's text checks and the tests.
#include "engine/base/Utf8.h"

namespace moth {

// Walks the bytes once: the lead byte gives the sequence length, the continuation bytes add six
// bits each, and the finished value is checked before it is stored. Each pass appends one entry
// and consumes at least one byte, so the reserved size is enough.
std::vector<int> decodeUtf8(const std::string& s) {
    std::vector<int> out;
    out.reserve(s.size());
    std::size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80           ? 1
                  : (c >> 5) == 0x6  ? 2
                  : (c >> 4) == 0xE  ? 3
                  : (c >> 3) == 0x1E ? 4
                                     : 0;
        // Checked before the continuation bytes are read, so s[i + k] stays inside the string.
        if (len == 0 || i + len > n) {
            out.push_back(kUtf8Replacement);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits: C3 A9 starts as 3, then (3 << 6) | 0x29 gives 0xE9.
        int cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static const int minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < minimum[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            out.push_back(kUtf8Replacement);
            // Skips one byte, not len, so a valid character after a bad lead survives; C0 80
            // therefore yields two replacements.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

} // namespace moth
