// The interval and instant actions, and sequence / spawn / repeat / easing composition. Every
// action sets its exact end state on update(1); composites hand unused time on.
#include "engine/actions/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace moth {

namespace {

// Time enters through step(): composites pass dt to their parts and take back what a part did not
// use, while the single interval actions inherit step() and turn progress into node state in
// update(). startWithTarget() has to come first, as it stores the target and reads the start
// values update() works from; composites start a later part when its turn comes and restart one
// for a new round. The easings run their own clock and drive the wrapped action through update()
// alone. stop() sets stopped_, which composites test after a part's step, because a callback run
// there can stop the composite itself.
float sumDurations(const std::vector<ActionPtr>& v) {
    float d = 0.f;
    for (const auto& a : v)
        if (a) d += a->duration();
    return d;
}

float maxDuration(const std::vector<ActionPtr>& v) {
    float d = 0.f;
    for (const auto& a : v)
        if (a) d = std::max(d, a->duration());
    return d;
}

// Takes the list by value and returns it without its empty pointers, in the same order, so the
// step, start and stop loops of Sequence and Spawn can call their parts unchecked.
std::vector<ActionPtr> withoutNulls(std::vector<ActionPtr> v) {
    std::erase_if(v, [](const ActionPtr& a) { return !a; });
    return v;
}

} // namespace

// --- moves, scales, fades -----------------------------------------------------------------

std::unique_ptr<MoveBy> MoveBy::create(float d, Vec2 delta) {
    return std::make_unique<MoveBy>(d, delta);
}
MoveBy::MoveBy(float d, Vec2 delta) : ActionInterval(d), delta_(delta) {}
void MoveBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = previous_ = t->position();
}
// Moves add up: whatever else moved the node since the last update (another move, a jump, a
// setPosition) shifts this move's path, so two moves at once end at the sum of both.
void MoveBy::update(float t) {
    // Whatever lies between the node's position and the one written last came from outside, so the
    // whole path shifts by it. With delta (100, 0) from (0, 0), t = 0.5 writes x = 50; if
    // something then sets x to 60, start_ becomes 10 and t = 0.6 writes 70.
    start_ += target_->position() - previous_;
    previous_ = start_ + delta_ * t;
    target_->setPosition(previous_);
}

std::unique_ptr<MoveTo> MoveTo::create(float d, Vec2 end) {
    return std::make_unique<MoveTo>(d, end);
}
// The distance depends on where the node stands at the start, so MoveBy gets an empty delta here
// and startWithTarget() fills it in.
MoveTo::MoveTo(float d, Vec2 end) : MoveBy(d, {}), end_(end) {}
void MoveTo::startWithTarget(Node* t) {
    MoveBy::startWithTarget(t);
    delta_ = end_ - start_;
}
// A move to a point ends there whatever else moves the node meanwhile.
void MoveTo::update(float t) {
    // Writing end_ itself avoids the rounding of start_ + delta_, and since previous_ is not
    // consulted, outside moves do not shift this path.
    target_->setPosition(t >= 1.f ? end_ : start_ + delta_ * t);
}

std::unique_ptr<ScaleTo> ScaleTo::create(float d, float s) {
    return std::make_unique<ScaleTo>(d, s, s);
}
std::unique_ptr<ScaleTo> ScaleTo::create(float d, float sx, float sy) {
    return std::make_unique<ScaleTo>(d, sx, sy);
}
ScaleTo::ScaleTo(float d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}
void ScaleTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    startX_ = t->scaleX();
    startY_ = t->scaleY();
}
void ScaleTo::update(float t) {
    // The end values are written as given, because start + (end - start) * 1 can miss them by a
    // rounding error.
    if (t >= 1.f) {
        target_->setScaleX(endX_);
        target_->setScaleY(endY_);
        return;
    }
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

std::unique_ptr<FadeTo> FadeTo::create(float d, std::uint8_t opacity) {
    return std::make_unique<FadeTo>(d, opacity);
}
FadeTo::FadeTo(float d, std::uint8_t opacity) : ActionInterval(d), to_(opacity) {}
void FadeTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->opacity();
}
void FadeTo::update(float t) {
    if (t >= 1.f) {
        target_->setOpacity(to_);
        return;
    }
    float v = static_cast<float>(from_) + (static_cast<float>(to_) - static_cast<float>(from_)) * t;
    // An easing can pass progress below 0, so the value may leave the byte range. Fading 255 to 0
    // at progress -0.0877 gives about 277, which would wrap to 21 in a uint8_t; the clamp holds it
    // at 255.
    target_->setOpacity(static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

std::unique_ptr<FadeIn> FadeIn::create(float d) {
    return std::make_unique<FadeIn>(d);
}
std::unique_ptr<FadeOut> FadeOut::create(float d) {
    return std::make_unique<FadeOut>(d);
}

// --- blink, jump, rotate, skew ------------------------------------------------------------

std::unique_ptr<Blink> Blink::create(float d, int times) {
    return std::make_unique<Blink>(d, times);
}
Blink::Blink(float d, int times) : ActionInterval(d), times_(times) {}
void Blink::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Read anew at each start, so a repeated blink restores the visibility found at the start of
    // its latest round.
    originalVisible_ = t->isVisible();
}
void Blink::update(float t) {
    // Without a positive count there are no slices to divide by: visibility stays as it is until t
    // = 1, which puts back the original.
    if (t >= 1.f || times_ <= 0) {
        target_->setVisible(t >= 1.f ? originalVisible_ : target_->isVisible());
        return;
    }
    // Each of the `times` slices is half hidden, half shown.
    float slice = 1.f / static_cast<float>(times_);
    // With times_ = 2 a slice is 0.5 long: t = 0.1 gives m = 0.1, hidden, t = 0.3 gives m = 0.3,
    // above 0.25 and so shown, and t = 0.6 is hidden again.
    float m = std::fmod(t, slice);
    target_->setVisible(m > slice / 2.f);
}
void Blink::stop() {
    // A blink cut short in a hidden half would leave the node invisible. The target is tested
    // because stop() may come before any start.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

std::unique_ptr<JumpBy> JumpBy::create(float d, Vec2 delta, float height, int jumps) {
    return std::make_unique<JumpBy>(d, delta, height, jumps);
}
JumpBy::JumpBy(float d, Vec2 delta, float height, int jumps)
    : ActionInterval(d), delta_(delta), height_(height), jumps_(jumps) {}
void JumpBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = previous_ = t->position();
}
void JumpBy::update(float t) {
    // The end is written without the hop, so rounding in fmod cannot leave the node slightly off
    // its landing point.
    if (t >= 1.f) {
        target_->setPosition(start_ + delta_);
        return;
    }
    // Each hop is a parabola 0 -> height -> 0 over its share of the time.
    float hop = 0.f;
    // With no hops the node slides along delta_ in a straight line.
    if (jumps_ > 0) {
        float frac = std::fmod(t * static_cast<float>(jumps_), 1.f);
        // frac * (1 - frac) peaks at 0.25, so the factor 4 makes the top equal height_. With 2
        // jumps of height 40, t = 0.25 gives frac = 0.5 and a hop of 40; t = 0.5 gives frac = 0,
        // back on the line.
        hop = height_ * 4.f * frac * (1.f - frac);
    }
    previous_ = start_ + Vec2{delta_.x * t, delta_.y * t + hop};
    target_->setPosition(previous_);
}

std::unique_ptr<RotateBy> RotateBy::create(float d, float angle) {
    return std::make_unique<RotateBy>(d, angle, angle);
}
std::unique_ptr<RotateBy> RotateBy::create(float d, float angleX, float angleY) {
    return std::make_unique<RotateBy>(d, angleX, angleY);
}
RotateBy::RotateBy(float d, float angleX, float angleY)
    : ActionInterval(d), dx_(angleX), dy_(angleY) {}
void RotateBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    startX_ = t->rotationX();
    startY_ = t->rotationY();
}
void RotateBy::update(float t) {
    // Computed from the start angle rather than added to the current one, so rounding does not
    // build up over the frames.
    target_->setRotationX(startX_ + dx_ * t);
    target_->setRotationY(startY_ + dy_ * t);
}

std::unique_ptr<SkewBy> SkewBy::create(float d, float skewX, float skewY) {
    return std::make_unique<SkewBy>(d, skewX, skewY);
}
SkewBy::SkewBy(float d, float skewX, float skewY) : ActionInterval(d), dx_(skewX), dy_(skewY) {}
void SkewBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    startX_ = t->skewX();
    startY_ = t->skewY();
}
void SkewBy::update(float t) {
    target_->setSkewX(startX_ + dx_ * t);
    target_->setSkewY(startY_ + dy_ * t);
}

std::unique_ptr<DelayTime> DelayTime::create(float d) {
    return std::make_unique<DelayTime>(d);
}

// --- instants -----------------------------------------------------------------------------

std::unique_ptr<CallFunc> CallFunc::create(std::function<void()> fn) {
    auto a = std::make_unique<CallFunc>();
    a->fn_ = std::move(fn);
    return a;
}
std::unique_ptr<CallFunc> CallFunc::create(std::function<void(Node*)> fn) {
    auto a = std::make_unique<CallFunc>();
    a->fnNode_ = std::move(fn);
    return a;
}
void CallFunc::execute() {
    // The two create() overloads fill one slot each and leave the other empty; an empty function
    // given to either makes this a no-op instead of a throw.
    if (fn_)
        fn_();
    else if (fnNode_)
        fnNode_(target_);
}

std::unique_ptr<Show> Show::create() {
    return std::make_unique<Show>();
}
void Show::execute() {
    target_->setVisible(true);
}
std::unique_ptr<Hide> Hide::create() {
    return std::make_unique<Hide>();
}
void Hide::execute() {
    target_->setVisible(false);
}
std::unique_ptr<RemoveSelf> RemoveSelf::create() {
    return std::make_unique<RemoveSelf>();
}
void RemoveSelf::execute() {
    target_->removeFromParent();
}

// --- sequence -----------------------------------------------------------------------------

std::unique_ptr<Sequence> Sequence::create(std::vector<ActionPtr> actions) {
    return std::make_unique<Sequence>(std::move(actions));
}
Sequence::Sequence(std::vector<ActionPtr> actions)
    : FiniteTimeAction(0.f), actions_(withoutNulls(std::move(actions))) {
    // Set in the body because the base class is constructed before actions_ holds the parts.
    duration_ = sumDurations(actions_);
}
void Sequence::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    current_ = 0;
    // Just the first part starts here. Starting the others now would make them record a state that
    // earlier parts are about to change.
    if (!actions_.empty()) actions_[0]->startWithTarget(t);
}
float Sequence::step(float dt) {
    float rest = dt;
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_].get();
        rest = a->step(rest);
        // stopped_ is tested before the index moves on, so a part that stopped the sequence from
        // inside its own step is not followed by the start of another.
        if (stopped_ || !a->isDone()) return 0.f;
        // Each part starts when the one before it ends, from the state that one left.
        if (++current_ < actions_.size()) actions_[current_]->startWithTarget(target_);
    }
    return rest;
}
bool Sequence::isDone() const {
    return current_ >= actions_.size();
}
void Sequence::stop() {
    Action::stop();
    // Parts before current_ have ended and those after it have not started, so neither gets a
    // stop().
    if (current_ < actions_.size()) actions_[current_]->stop();
}

// --- spawn --------------------------------------------------------------------------------

std::unique_ptr<Spawn> Spawn::create(std::vector<ActionPtr> actions) {
    return std::make_unique<Spawn>(std::move(actions));
}
Spawn::Spawn(std::vector<ActionPtr> actions)
    : FiniteTimeAction(0.f), actions_(withoutNulls(std::move(actions))) {
    duration_ = maxDuration(actions_);
}
void Spawn::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    elapsed_ = 0.f;
    // All parts start before any of them steps, so they record the same start state.
    for (auto& a : actions_) a->startWithTarget(t);
}
float Spawn::step(float dt) {
    elapsed_ += dt;
    float rest = dt;
    bool all = true;
    for (auto& a : actions_) {
        // A part that ended in an earlier step is skipped; its leftover belonged to that step and
        // must not lower this one's.
        if (a->isDone()) continue;
        float r = a->step(dt);
        if (stopped_) return 0.f;
        // If two parts with 0.2 and 0.4 s to go get dt = 0.5, they leave 0.3 and 0.1, and the
        // spawn hands on 0.1. While one part is still running the result is 0.
        if (a->isDone())
            rest = std::min(rest, r); // the longest part leaves the least
        else
            all = false;
    }
    return all ? rest : 0.f;
}
bool Spawn::isDone() const {
    return std::all_of(actions_.begin(), actions_.end(),
                       [](const ActionPtr& a) { return a->isDone(); });
}
void Spawn::stop() {
    Action::stop();
    // Finished parts are left alone, so that a Blink that has ended does not write its old
    // visibility over a later change.
    for (auto& a : actions_)
        if (!a->isDone()) a->stop();
}

// --- repeat -------------------------------------------------------------------------------

std::unique_ptr<Repeat> Repeat::create(ActionPtr action, int times) {
    return std::make_unique<Repeat>(std::move(action), times);
}
Repeat::Repeat(ActionPtr action, int times)
    : FiniteTimeAction(0.f), inner_(std::move(action)), times_(inner_ ? std::max(0, times) : 0) {
    duration_ = inner_ ? inner_->duration() * static_cast<float>(times_) : 0.f;
}
void Repeat::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    done_ = 0;
    if (inner_) inner_->startWithTarget(t);
}
// With a 0.4 s action and 3 rounds, dt = 1 ends two rounds and gives the third the remaining 0.2.
// Rounds without length all run in a single step, which times_ bounds.
float Repeat::step(float dt) {
    float rest = dt;
    while (done_ < times_) {
        rest = inner_->step(rest);
        if (stopped_ || !inner_->isDone()) return 0.f;
        // A new round starts from where the last one ended, with the time it left over.
        if (++done_ < times_) inner_->startWithTarget(target_);
    }
    return rest;
}
bool Repeat::isDone() const {
    return done_ >= times_;
}
void Repeat::stop() {
    Action::stop();
    // After the last round the inner action has already ended, so it is not stopped again.
    if (inner_ && done_ < times_) inner_->stop();
}

std::unique_ptr<RepeatForever> RepeatForever::create(ActionPtr action) {
    return std::make_unique<RepeatForever>(std::move(action));
}
RepeatForever::RepeatForever(ActionPtr action) : inner_(std::move(action)) {}
void RepeatForever::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    if (inner_) inner_->startWithTarget(t);
}
float RepeatForever::step(float dt) {
    // Without an inner action this stays unfinished and uses up all the time it is given.
    if (!inner_) return 0.f;
    float rest = dt;
    for (;;) {
        rest = inner_->step(rest);
        // Tested before the restart: an inner callback that stops this action would otherwise see
        // a new round begin.
        if (stopped_ || !inner_->isDone()) return 0.f;
        inner_->startWithTarget(target_);
        // A round of (next to) no length runs once per step, not for ever within one. Any
        // other round starts at once, like Repeat's, even with no time left in this step.
        if (inner_->duration() <= 1e-4f) return 0.f;
    }
}
void RepeatForever::stop() {
    Action::stop();
    if (inner_) inner_->stop();
}

// --- easing -------------------------------------------------------------------------------

namespace {

// Four parabolas, each shifted so that it meets its neighbour at 1, with low points at 0, 0.75,
// 0.9375 and 0.984375. For example t = 0.5 falls in the second: t becomes about -0.045 and the
// result is about 0.766.
float bounceOut(float t) {
    constexpr float k = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return k * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

// Negative until t reaches s / (s + 1), about 0.63, which is the pull backwards before the run: t
// = 0.5 gives about -0.088.
float backIn(float t) {
    constexpr float s = 1.70158f;
    return t * t * ((s + 1.f) * t - s);
}

} // namespace

std::unique_ptr<EaseBounceOut> EaseBounceOut::create(std::unique_ptr<ActionInterval> inner) {
    return std::make_unique<EaseBounceOut>(std::move(inner));
}
EaseBounceOut::EaseBounceOut(std::unique_ptr<ActionInterval> inner)
    : ActionInterval(inner ? inner->duration() : 0.f), inner_(std::move(inner)) {}
void EaseBounceOut::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (inner_) inner_->startWithTarget(t);
}
void EaseBounceOut::update(float t) {
    if (!inner_) return;
    // The ends bypass the curve, since inner actions test for t >= 1 to set their exact end state
    // and a rounded 0.9999999 would miss it.
    inner_->update(t >= 1.f ? 1.f : t <= 0.f ? 0.f : bounceOut(t));
}
void EaseBounceOut::stop() {
    if (inner_) inner_->stop();
    ActionInterval::stop();
}

std::unique_ptr<EaseBackIn> EaseBackIn::create(std::unique_ptr<ActionInterval> inner) {
    return std::make_unique<EaseBackIn>(std::move(inner));
}
EaseBackIn::EaseBackIn(std::unique_ptr<ActionInterval> inner)
    : ActionInterval(inner ? inner->duration() : 0.f), inner_(std::move(inner)) {}
void EaseBackIn::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (inner_) inner_->startWithTarget(t);
}
void EaseBackIn::update(float t) {
    if (!inner_) return;
    // Between the ends the inner action may receive negative progress, so its update() has to cope
    // with that.
    inner_->update(t >= 1.f ? 1.f : t <= 0.f ? 0.f : backIn(t));
}
void EaseBackIn::stop() {
    if (inner_) inner_->stop();
    ActionInterval::stop();
}

} // namespace moth
