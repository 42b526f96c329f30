// The two random sources: MT19937 against its reference outputs, the ranges of getRand and
// getRandInt, and where their seeds come from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>

#include "SpineTest.h"
#include "shell/MersenneTwister.h"

TEST(MersenneTwisterTest, MatchesTheReferenceGenerator) {
    MersenneTwister unseeded;
    EXPECT_EQ(unseeded.genrandInt32(), 3499211612u) << "an unseeded generator uses seed 5489";
    MersenneTwister seeded(5489);
    EXPECT_EQ(seeded.genrandInt32(), 3499211612u);

    // The 10000th output for seed 5489 is the generator's published check value.
    MersenneTwister check(5489);
    std::uint32_t last = 0;
    for (int i = 0; i < 10000; ++i) last = check.genrandInt32();
    EXPECT_EQ(last, 4123659995u);

    // Any seed gives the standard library's MT19937 stream, across several state refills.
    for (std::uint32_t seed : {0u, 1u, 1'700'000'000u, 0xffffffffu}) {
        MersenneTwister ours(seed);
        std::mt19937 theirs(seed);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(ours.genrandInt32(), theirs()) << "seed " << seed << " draw " << i;
    }
}

using UtilTest = SpineTest;

TEST_F(UtilTest, TheClockSeedsTheTwisterInWholeSeconds) {
    app->clock.setWall(1'700'000'123.75);
    MersenneTwister expected(1'700'000'123u);
    Util* util = Util::sharedUtil();
    for (int i = 0; i < 50; ++i) ASSERT_EQ(util->getRand(1000), expected.genrandInt32() % 1000);
}

TEST_F(UtilTest, AFixedSeedReseedsTheTwisterAtEveryCreation) {
    Util::setFixedSeed(77);
    for (int life = 0; life < 2; ++life) {
        MersenneTwister expected(77);
        Util* util = Util::sharedUtil();
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(util->getRand(0x7fffffff), expected.genrandInt32() % 0x7fffffffu);
        Util::end();
    }
}

TEST_F(UtilTest, GetRandStaysInItsRangeAndReachesEveryValue) {
    Util::setFixedSeed(5);
    Util* util = Util::sharedUtil();
    for (int n : {1, 2, 8, 50}) {
        std::set<unsigned> seen;
        for (int i = 0; i < 2000; ++i) {
            unsigned v = util->getRand(n);
            ASSERT_LT(v, static_cast<unsigned>(n)) << "n = " << n;
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(n)) << "n = " << n;
    }
    // No range to draw from: a safe 0, never a division by zero.
    EXPECT_EQ(util->getRand(0), 0u);
    EXPECT_EQ(util->getRand(-3), 0u);
}

TEST_F(UtilTest, GetRandIntIsInclusiveAndFollowsTheLrand48Formula) {
    Util* util = Util::sharedUtil();
    struct Case {
        int a, b;
    };
    for (Case c : {Case{0, 1}, Case{-3, 9}, Case{7, 7}, Case{-2, -2}, Case{1, 100}}) {
        std::set<int> seen;
        for (int i = 0; i < 3000; ++i) {
            int v = util->getRandInt(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LE(v, c.b);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.b - c.a + 1)) << c.a << ".." << c.b;
    }

    // The exact values: a + trunc(lrand48() * ((b - a) + 1) / 2^31).
    Util::setFixedSeed(1234);
    std::vector<int> drawn;
    for (int i = 0; i < 200; ++i) drawn.push_back(util->getRandInt(-5, 20));
    srand48(1234);
    for (int i = 0; i < 200; ++i) {
        double r = static_cast<double>(lrand48());
        ASSERT_EQ(drawn[i], -5 + static_cast<int>(r * 26.0 / 2147483648.0)) << "draw " << i;
    }
}
