// The desktop's clock: the OS wall clock and SDL's high-resolution counter.
#pragma once

#include <cstdint>

#include "engine/platform/Clock.h"

namespace moth {

class SdlClock : public Clock {
public:
    SdlClock();
    double wallSeconds() const override;
    double monotonicSeconds() const override;

private:
    std::uint64_t start_;
    double frequency_;
};

} // namespace moth
