// Wall time from the system clock (seconds with microseconds), intervals from SDL's counter.
#include "engine/backends/sdl/SdlClock.h"

#include <SDL_timer.h>

#include <chrono>

namespace moth {

SdlClock::SdlClock()
    : start_(SDL_GetPerformanceCounter()), frequency_(double(SDL_GetPerformanceFrequency())) {}

double SdlClock::wallSeconds() const {
    using namespace std::chrono;
    const auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return double(us / 1'000'000) + double(us % 1'000'000) * 0.000001;
}

double SdlClock::monotonicSeconds() const {
    return double(SDL_GetPerformanceCounter() - start_) / frequency_;
}

} // namespace moth
