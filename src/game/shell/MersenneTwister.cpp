// MT19937 as published by Matsumoto and Nishimura (1998), written from the algorithm.
#include "shell/MersenneTwister.h"

namespace {
// Produces 32-bit draws from a state of 624 words. Seeding fills the state and marks it used up,
// so the next draw runs twist() to renew every word. Each draw then tempers one word and steps on,
// the stored word staying untempered for the next twist.
constexpr int kShift = 397; // M: the middle word of the recurrence
constexpr std::uint32_t kMatrixA = 0x9908b0dfu;
constexpr std::uint32_t kUpperMask = 0x80000000u;
constexpr std::uint32_t kLowerMask = 0x7fffffffu;

std::uint32_t mixBits(std::uint32_t upper, std::uint32_t lower, std::uint32_t far) {
    std::uint32_t y = (upper & kUpperMask) | (lower & kLowerMask);
    return far ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
}
} // namespace

void MersenneTwister::initGenrand(std::uint32_t seed) {
    mt_[0] = seed;
    for (int i = 1; i < kStateSize; ++i) {
        std::uint32_t prev = mt_[i - 1];
        mt_[i] = 1812433253u * (prev ^ (prev >> 30)) + static_cast<std::uint32_t>(i);
    }
    mti_ = kStateSize;
}

void MersenneTwister::twist() {
    constexpr int n = kStateSize;
    int k = 0;
    for (; k < n - kShift; ++k) mt_[k] = mixBits(mt_[k], mt_[k + 1], mt_[k + kShift]);
    // The far word wraps round here: at k = 227 its index is 227 + 397 - 624 = 0, a word this pass
    // has already renewed.
    for (; k < n - 1; ++k) mt_[k] = mixBits(mt_[k], mt_[k + 1], mt_[k + kShift - n]);
    mt_[n - 1] = mixBits(mt_[n - 1], mt_[0], mt_[kShift - 1]);
    mti_ = 0;
}

std::uint32_t MersenneTwister::genrandInt32() {
    if (mti_ >= kStateSize) {
        // 625 marks a state never seeded, 624 one that is merely used up.
        if (mti_ == kStateSize + 1) initGenrand(kDefaultSeed);
        twist();
    }
    std::uint32_t y = mt_[mti_++];
    // Tempering.
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}
