// Random numbers and the resource loader, shared by every screen.
#pragma once

#include <cstdint>

class Util {
public:
    static Util* sharedUtil();
    static void end();

    // genrand_int32() mod n, for n >= 1.
    unsigned int getRand(int n);
    // a .. b inclusive from lrand48().
    int getRandInt(int a, int b);
    // Registers the 14 sheets (normal or "-hd" by frame height) and preloads the audio.
    void dataInit();

    // A fixed seed in place of the clock (--seed): the Mersenne Twister takes it whenever the
    // singleton is created, the 48-bit generator on its first use.
    static void setFixedSeed(std::uint32_t seed);
    static void clearFixedSeed();

private:
    Util();
};

// The wall clock as seconds + microseconds * 0.000001.
double gettimeofday_sec();
// A clock that never goes back, for intervals within a run.
double monotonic_sec();
