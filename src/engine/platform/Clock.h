// The only place time is read. The headless backend has a virtual clock; SDL reads the OS.
#pragma once

namespace moth {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the Unix epoch, with microseconds (seconds + usec * 1e-6).
    virtual double wallSeconds() const = 0;
    // Seconds on a clock that never goes back; for intervals within a run.
    virtual double monotonicSeconds() const = 0;
};

} // namespace moth
