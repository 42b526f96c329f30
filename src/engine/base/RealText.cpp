// Shortest round-trip formatting by trying each precision in turn, and a grammar check in
// front of strtod: both work with any C++ library, unlike the floating-point <charconv>.
#include "engine/base/RealText.h"

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace moth {

namespace {

// strtod and printf follow the C locale's decimal point; the game never sets another, but a
// library in the process might.
char decimalPoint() {
    const std::lconv* lc = std::localeconv();
    return lc && lc->decimal_point && lc->decimal_point[0] ? lc->decimal_point[0] : '.';
}

double readBack(const char* text) {
    return std::strtod(text, nullptr);
}

bool equalsIgnoringCase(std::string_view a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return i == a.size() && !b[i];
}

} // namespace

std::string formatReal(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    std::string digits = "0";
    int exponent = 0;
    if (magnitude != 0) {
        // The fewest significant digits that read back; 17 always do.
        char buf[48];
        for (int precision = 0; precision <= 16; ++precision) {
            std::snprintf(buf, sizeof buf, "%.*e", precision, magnitude);
            if (readBack(buf) == magnitude) break;
        }
        digits.clear();
        const char* p = buf;
        for (; *p && *p != 'e'; ++p)
            if (std::isdigit(static_cast<unsigned char>(*p))) digits += *p;
        exponent = std::atoi(p + 1);
        while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    }
    const int n = int(digits.size());

    std::string plain;
    if (exponent >= 0) {
        if (n <= exponent + 1) {
            // A whole number: its exact digits, as long as the padded shortest ones (so the
            // choice of form is the same) and what <charconv> writes where it has reals.
            char whole[320];
            std::snprintf(whole, sizeof whole, "%.0f", magnitude);
            plain = whole;
        } else {
            plain = digits.substr(0, std::size_t(exponent + 1)) + "." +
                    digits.substr(std::size_t(exponent + 1));
        }
    } else {
        plain = "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    }

    std::string scientific = digits.substr(0, 1);
    if (n > 1) scientific += "." + digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += exp;

    const std::string& shortest = scientific.size() < plain.size() ? scientific : plain;
    return negative ? "-" + shortest : shortest;
}

bool parseReal(std::string_view text, double& out) {
    std::string_view s = text;
    const bool negative = !s.empty() && s.front() == '-';
    if (negative) s.remove_prefix(1);
    if (equalsIgnoringCase(s, "inf") || equalsIgnoringCase(s, "infinity")) {
        out = negative ? -HUGE_VAL : HUGE_VAL;
        return true;
    }
    if (equalsIgnoringCase(s, "nan")) {
        out = negative ? -std::nan("") : std::nan("");
        return true;
    }

    // digits [. digits] [e [+-] digits], with at least one digit before the exponent.
    std::size_t i = 0, mantissaDigits = 0;
    auto digitsAt = [&](std::size_t& at) {
        std::size_t count = 0;
        while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) ++at, ++count;
        return count;
    };
    mantissaDigits += digitsAt(i);
    std::size_t point = std::string_view::npos;
    if (i < s.size() && s[i] == '.') {
        point = i++;
        mantissaDigits += digitsAt(i);
    }
    if (mantissaDigits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (digitsAt(i) == 0) return false;
    }
    if (i != s.size()) return false;

    std::string copy(text);
    if (point != std::string_view::npos) copy[point + (negative ? 1 : 0)] = decimalPoint();
    errno = 0;
    const double d = std::strtod(copy.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(d)) return false;
    out = d;
    return true;
}

} // namespace moth
