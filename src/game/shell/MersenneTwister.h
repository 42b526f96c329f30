// The 32-bit Mersenne Twister (MT19937) in its published reference form: init_genrand seeding
// and genrand_int32 output, so a seed gives the same sequence as every other MT19937.
#pragma once

#include <array>
#include <cstdint>

class MersenneTwister {
public:
    static constexpr int kStateSize = 624;
    static constexpr std::uint32_t kDefaultSeed = 5489u;

    // Unseeded: the first draw seeds with kDefaultSeed, as the reference code does.
    MersenneTwister() = default;
    explicit MersenneTwister(std::uint32_t seed) { initGenrand(seed); }

    void initGenrand(std::uint32_t seed);
    std::uint32_t genrandInt32();

private:
    void twist();

    std::array<std::uint32_t, kStateSize> mt_{};
    int mti_ = kStateSize + 1;
};
