// Exact time division for interval and instant actions.
#include "engine/actions/Action.h"

namespace moth {

namespace {
// Frames of 1/60 s summed in float land a hair short of round durations; this much short of
// the end counts as the end, so a 0.5 s move ends on its 30th frame.
constexpr float kEndSlack = 1e-5f;
} // namespace

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.f;
    done_ = false;
}

float ActionInterval::step(float dt) {
    if (done_) return dt;
    elapsed_ += dt;
    if (elapsed_ + kEndSlack >= duration_) {
        float rest = elapsed_ - duration_;
        elapsed_ = duration_;
        done_ = true;
        update(1.f);
        return rest > 0.f ? rest : 0.f;
    }
    update(duration_ > 0.f ? elapsed_ / duration_ : 1.f);
    return 0.f;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

float ActionInstant::step(float dt) {
    if (!done_) {
        done_ = true;
        execute();
    }
    return dt;
}

} // namespace moth
