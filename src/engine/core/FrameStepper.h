// How many fixed steps a frame runs: real time since the last frame, in whole steps, the
// remainder carried to the next frame. A long stall (a dragged window, a hidden tab) is not
// caught up beyond a few steps: the world skips that time instead of racing through it.
#pragma once

namespace moth {

class FrameStepper {
public:
    explicit FrameStepper(double step = 1.0 / 60.0, int maxStepsPerFrame = 8);

    void setStep(double step) { step_ = step; }
    double step() const { return step_; }

    // Starts counting from `now` (seconds on a monotonic clock), with nothing pending.
    void start(double now);
    // The steps due at `now`: 0 while less than a step has passed since the last one.
    int due(double now);

private:
    double step_;
    int maxSteps_;
    double last_ = 0;
    double pending_ = 0;
    bool started_ = false;
};

} // namespace moth
