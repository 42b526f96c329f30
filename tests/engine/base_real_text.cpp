// Reals as text: the shortest form that reads back exactly, and the strict reader.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "engine/base/RealText.h"

using moth::formatReal;
using moth::parseReal;

namespace {

// Copies the eight bytes unchanged, since a numeric conversion would alter the value and a pointer
// cast would break the aliasing rules.
double fromBits(std::uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

} // namespace

// The table fixes where plain digits give way to an exponent of at least two digits. 0.0001 takes
// six characters plain and five as 1e-04, so the exponent wins; 0.001 takes five either way, and
// the tie goes to plain. The literal 9007199254740993.0 is 2^53 + 1, which no double holds, so it
// has already rounded to ...992 before formatReal sees it.
TEST(BaseRealText, FormatsTheShortestTextInTheShorterForm) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {100.0, "100"},
        {123456.0, "123456"},
        {1e16, "1e+16"},
        {1e22, "1e+22"},
        {0.001, "0.001"},
        {0.0001, "1e-04"},
        {1.5e-7, "1.5e-07"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {9007199254740993.0, "9007199254740992"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::nan(""), "nan"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatReal(c.value), c.text) << c.text;
}

TEST(BaseRealText, EveryDoubleReadsBackExactly) {
    // The fixed seed repeats the same bit patterns on every run, so a failure can be reproduced.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        // Random bit patterns cover every exponent, subnormals included.
        const double d = fromBits(rng());
        // Infinities and NaNs are skipped: the text "nan" carries no payload bits, so the byte
        // comparison below could not hold for them.
        if (!std::isfinite(d)) continue;
        double back = 1;
        ASSERT_TRUE(parseReal(formatReal(d), back)) << formatReal(d);
        // Compares bytes because == would accept 0 for -0 and so miss a lost sign.
        ASSERT_EQ(std::memcmp(&back, &d, sizeof d), 0) << formatReal(d);
    }
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// Where the library has floating-point <charconv>, the text is the very same, so files
// written by either build match byte for byte.
TEST(BaseRealText, MatchesCharconvWhereTheLibraryHasIt) {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> small(-1000.0, 1000.0);
    for (int i = 0; i < 20000; ++i) {
        // Odd rounds take raw bits, mostly very large or very small numbers that need an exponent;
        // even rounds stay within 1000 of zero, where plain digits are usual.
        const double d = (i % 2) ? fromBits(rng()) : small(rng);
        if (!std::isfinite(d)) continue;
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
        ASSERT_EQ(ec, std::errc());
        // to_chars writes no terminating null, so the string is built from the range up to end.
        ASSERT_EQ(formatReal(d), std::string(buf, end));
    }
}
#endif

TEST(BaseRealText, ReadsOnlyWholeDecimalText) {
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"0", true, 0.0},
        {"-1.25", true, -1.25},
        {".5", true, 0.5},
        {"5.", true, 5.0},
        {"1e3", true, 1000.0},
        {"2.5E-2", true, 0.025},
        {"1e+2", true, 100.0},
        {"1e-400", true, 0.0}, // underflow: the nearest double
        {"INF", true, std::numeric_limits<double>::infinity()},
        {"-infinity", true, -std::numeric_limits<double>::infinity()},
        {"", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {"+1", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"0x10", false, 0},
        {"1.2.3", false, 0},
        {"12abc", false, 0},
        {"1e400", false, 0}, // too large for a double
        {"infx", false, 0},
    };
    for (const auto& c : cases) {
        // No row expects -42, so it shows whether parseReal wrote to its output.
        double d = -42;
        EXPECT_EQ(parseReal(c.text, d), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(d, c.value) << c.text;
        } else {
            EXPECT_EQ(d, -42) << "a refused text leaves the value: " << c.text;
        }
    }
    // NaN differs from itself, so it cannot be a row checked with EXPECT_EQ.
    double d = 0;
    EXPECT_TRUE(parseReal("nan", d));
    EXPECT_TRUE(std::isnan(d));
}
