// Memory of a long headless game: resident memory after 1 and 10 simulated minutes of seeded
// random taps and the process's peak. One game per process (its index the only argument), so
// each peak is that game's own; prints one line of key=value figures in kB.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "BotRun.h"

int main(int argc, char** argv) {
    const int index = argc > 1 ? std::atoi(argv[1]) : 0;
    if (index < 0 || index >= int(std::size(bot::kGames))) {
        std::fprintf(stderr, "usage: soak_bench GAME (0-%d)\n", int(std::size(bot::kGames)) - 1);
        return 2;
    }
    // A longer run (second argument, minutes) shows whether growth goes on or levels off.
    const int minutes = argc > 2 ? std::max(10, std::atoi(argv[2])) : 10;
    long rss1 = 0, rss10 = 0, rssEnd = 0;
    {
        bot::Run run(bot::kGames[index].mode, 11);
        run.play(60);
        rss1 = bot::statusKb("VmRSS");
        run.play(540);
        rss10 = bot::statusKb("VmRSS");
        run.play(60.0 * (minutes - 10));
        rssEnd = bot::statusKb("VmRSS");
    }
    if (minutes > 10) std::printf("rss_%dmin=%ld ", minutes, rssEnd);
    // The kernel's high-water mark lags the resident count a little; the peak is the larger.
    const long peak = std::max({bot::statusKb("VmHWM"), rss1, rss10, rssEnd});
    std::printf("game=\"%s\" rss_1min=%ld rss_10min=%ld peak=%ld\n", bot::kGames[index].name, rss1,
                rss10, peak);
    return 0;
}
