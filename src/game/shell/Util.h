// Random numbers and the resource loader, shared by every screen.
#pragma once

#include <cstdint>
#include <string>

#include "model/RunDice.h"
#include "shell/Warn.h"

namespace moth {
class BitmapLabel;
}

class Util {
public:
    static Util* sharedUtil();
    static void end();

    // genrand_int32() mod n, for n >= 1 (0 for n < 1, which has no range to draw from).
    unsigned int getRand(int n);
    // a .. b inclusive from lrand48().
    int getRandInt(int a, int b);
    // The dig run's draws, answered by this singleton's two generators as they are now.
    static RunDice& runDice();
    // Registers the 14 sheets (normal or "-hd" by frame height) and preloads the audio.
    void dataInit();

    // A fixed seed in place of the clock (--seed): the Mersenne Twister takes it whenever the
    // singleton is created, the 48-bit generator on its first use.
    static void setFixedSeed(std::uint32_t seed);
    static void clearFixedSeed();

    // The sheet list in registration order, for frame heights of `frameHeight` pixels.
    static const char* sheetName(int index, float frameHeight);
    // A full-screen picture file as start-up chose the sheets: its "-hd" twin for frame
    // heights above 480 pixels when that twin exists, else `file` itself.
    static std::string imageName(const std::string& file, float frameHeight);
    static std::string imageName(const std::string& file);
    static constexpr int kSheetCount = 14;

    // A frame that changes size at run time (a window made fullscreen) switches to the sheets
    // the start-up rule takes for its height. First ask for their pictures (a renderer may
    // decode them ahead), then, once they are ready, switch: every sprite keeps its frame
    // names and shows them from the other sheets from the next drawing on.
    static void prepareSheetsFor(float frameHeight);
    // True when it switched; false when those sheets are the ones registered already.
    static bool useSheetsFor(float frameHeight);

private:
    Util();
};

// The wall clock as seconds + microseconds * 0.000001.
double gettimeofday_sec();
// A clock that never goes back, for intervals within a run.
double monotonic_sec();
// Seconds the world has run, paused and background time left out: a run's clock.
double running_sec();

// Sets a label's scale to `scale`, or less when its text would be wider than `maxWidth`, so
// a read-out stays inside its art whatever its value.
void fitLabelWidth(moth::BitmapLabel* label, float maxWidth, float scale);
