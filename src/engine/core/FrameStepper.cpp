// Fixed steps out of real time, with a cap on catching up.
#include "engine/core/FrameStepper.h"

namespace moth {

FrameStepper::FrameStepper(double step, int maxStepsPerFrame)
    : step_(step), maxSteps_(maxStepsPerFrame) {}

void FrameStepper::start(double now) {
    last_ = now;
    pending_ = 0;
    started_ = true;
}

int FrameStepper::due(double now) {
    if (!started_) start(now);
    if (now > last_) pending_ += now - last_; // a clock that steps back adds nothing
    last_ = now;
    int steps = 0;
    while (pending_ >= step_) {
        pending_ -= step_;
        if (++steps == maxSteps_) {
            pending_ = 0;
            break;
        }
    }
    return steps;
}

} // namespace moth
