// The interval and instant actions the screens are built from, and their composition.
// Every class has a static create(...) returning a unique_ptr, to be passed to runAction().
#pragma once

#include <functional>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace moth {

// The classes fall into leaves that change one property of the target, instants that act once, and
// composites and easings that own what they wrap through unique_ptr. An action therefore belongs
// to one parent, and a whole tree is destroyed with its root. Durations are in seconds and start
// values are read in startWithTarget(), not at construction, so an action can be built long before
// it runs. Starting again resets the progress, which is how the repeats reuse a single object for
// all rounds.
class MoveBy : public ActionInterval {
public:
    static std::unique_ptr<MoveBy> create(float d, Vec2 delta);
    MoveBy(float d, Vec2 delta);
    void startWithTarget(Node* t) override;
    void update(float t) override;

protected:
    // start_ is the origin of the path and shifts with outside moves; previous_ is the position
    // this action wrote last, kept to detect them.
    Vec2 delta_, start_, previous_;
};

// Reuses MoveBy's start and delta, with delta_ worked out when the action starts. Restarting it at
// its end point gives a zero delta, so a repeated MoveTo stands still after the first round unless
// something moves the node.
class MoveTo : public MoveBy {
public:
    static std::unique_ptr<MoveTo> create(float d, Vec2 end);
    MoveTo(float d, Vec2 end);
    void startWithTarget(Node* t) override;
    void update(float t) override;

private:
    Vec2 end_;
};

class ScaleTo : public ActionInterval {
public:
    static std::unique_ptr<ScaleTo> create(float d, float s);
    static std::unique_ptr<ScaleTo> create(float d, float sx, float sy);
    ScaleTo(float d, float sx, float sy);
    void startWithTarget(Node* t) override;
    void update(float t) override;

private:
    // The start values are placeholders until startWithTarget() reads the node's own scale.
    float endX_, endY_, startX_ = 1, startY_ = 1;
};

class FadeTo : public ActionInterval {
public:
    static std::unique_ptr<FadeTo> create(float d, std::uint8_t opacity);
    FadeTo(float d, std::uint8_t opacity);
    void startWithTarget(Node* t) override;
    void update(float t) override;

private:
    // from_ is replaced by the node's opacity at the start, so a fade begins at whatever opacity
    // the node has then.
    std::uint8_t to_, from_ = 255;
};

// Fade to 255 / to 0.
class FadeIn : public FadeTo {
public:
    static std::unique_ptr<FadeIn> create(float d);
    explicit FadeIn(float d) : FadeTo(d, 255) {}
};
class FadeOut : public FadeTo {
public:
    static std::unique_ptr<FadeOut> create(float d);
    explicit FadeOut(float d) : FadeTo(d, 0) {}
};

// Toggles visibility `times` times over d; restores the original visibility at the end.
class Blink : public ActionInterval {
public:
    static std::unique_ptr<Blink> create(float d, int times);
    Blink(float d, int times);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    void stop() override;

private:
    int times_;
    // Put back both at the normal end and by stop().
    bool originalVisible_ = true;
};

// Parabolic hops; JumpBy with (0, 0) returns to the start.
class JumpBy : public ActionInterval {
public:
    static std::unique_ptr<JumpBy> create(float d, Vec2 delta, float height, int jumps);
    JumpBy(float d, Vec2 delta, float height, int jumps);
    void startWithTarget(Node* t) override;
    void update(float t) override;

private:
    Vec2 delta_, start_, previous_;
    // Added to y at the top of a hop, over the straight line from start_ to start_ + delta_.
    float height_;
    int jumps_;
};

// Adds to rotationX / rotationY (degrees, clockwise).
class RotateBy : public ActionInterval {
public:
    static std::unique_ptr<RotateBy> create(float d, float angle);
    static std::unique_ptr<RotateBy> create(float d, float angleX, float angleY);
    RotateBy(float d, float angleX, float angleY);
    void startWithTarget(Node* t) override;
    void update(float t) override;

private:
    // dx_ and dy_ are the angles to add, not the angles to reach.
    float dx_, dy_, startX_ = 0, startY_ = 0;
};

class SkewBy : public ActionInterval {
public:
    static std::unique_ptr<SkewBy> create(float d, float skewX, float skewY);
    SkewBy(float d, float skewX, float skewY);
    void startWithTarget(Node* t) override;
    void update(float t) override;

private:
    float dx_, dy_, startX_ = 0, startY_ = 0;
};

// A pause inside a Sequence: the timing is all in ActionInterval::step(), and the empty update()
// leaves the node alone.
class DelayTime : public ActionInterval {
public:
    static std::unique_ptr<DelayTime> create(float d);
    explicit DelayTime(float d) : ActionInterval(d) {}
    void update(float) override {}
};

class CallFunc : public ActionInstant {
public:
    static std::unique_ptr<CallFunc> create(std::function<void()> fn);
    // Receives the target node.
    static std::unique_ptr<CallFunc> create(std::function<void(Node*)> fn);
    void execute() override;

private:
    // At most one of the two is set, depending on the create() overload; execute() looks at fn_
    // first.
    std::function<void()> fn_;
    std::function<void(Node*)> fnNode_;
};

class Show : public ActionInstant {
public:
    static std::unique_ptr<Show> create();
    void execute() override;
};
class Hide : public ActionInstant {
public:
    static std::unique_ptr<Hide> create();
    void execute() override;
};
// Removes the target from its parent (destroyed at the end of the step).
class RemoveSelf : public ActionInstant {
public:
    static std::unique_ptr<RemoveSelf> create();
    void execute() override;
};

// Runs its parts one after another and lasts as long as their sum. Null parts are dropped on
// construction.
class Sequence : public FiniteTimeAction {
public:
    static std::unique_ptr<Sequence> create(std::vector<ActionPtr> actions);
    // Lets callers list actions of different types without building a vector, which a braced list
    // could not do because unique_ptr cannot be copied. The fold keeps the argument order, and the
    // last call picks the vector overload since a vector does not match unique_ptr<A>.
    template <class... A>
    static std::unique_ptr<Sequence> create(std::unique_ptr<A>... actions) {
        std::vector<ActionPtr> v;
        (v.push_back(std::move(actions)), ...);
        return create(std::move(v));
    }
    explicit Sequence(std::vector<ActionPtr> actions);
    void startWithTarget(Node* t) override;
    float step(float dt) override;
    bool isDone() const override;
    void stop() override;

private:
    std::vector<ActionPtr> actions_;
    // Index of the running part; equal to the number of parts once the sequence is done.
    std::size_t current_ = 0;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public FiniteTimeAction {
public:
    static std::unique_ptr<Spawn> create(std::vector<ActionPtr> actions);
    // Same wrapper as Sequence's; here the argument order decides which part steps first within a
    // frame.
    template <class... A>
    static std::unique_ptr<Spawn> create(std::unique_ptr<A>... actions) {
        std::vector<ActionPtr> v;
        (v.push_back(std::move(actions)), ...);
        return create(std::move(v));
    }
    explicit Spawn(std::vector<ActionPtr> actions);
    void startWithTarget(Node* t) override;
    float step(float dt) override;
    bool isDone() const override;
    void stop() override;

private:
    std::vector<ActionPtr> actions_;
    float elapsed_ = 0.f;
};

// Runs one action a fixed number of times by restarting it, so relative moves add up from round to
// round.
class Repeat : public FiniteTimeAction {
public:
    static std::unique_ptr<Repeat> create(ActionPtr action, int times);
    Repeat(ActionPtr action, int times);
    void startWithTarget(Node* t) override;
    float step(float dt) override;
    bool isDone() const override;
    void stop() override;

private:
    // Must stay declared before times_: members are initialised in this order, and the constructor
    // reads inner_ to choose times_.
    ActionPtr inner_;
    // done_ counts finished rounds here; it is not the flag of the same name in the interval and
    // instant actions.
    int times_, done_ = 0;
};

// Derives from Action, not FiniteTimeAction, so the type system keeps it out of Sequence, Spawn
// and Repeat, where parts after it would wait for an end that does not come. It is ended through
// stop().
class RepeatForever : public Action {
public:
    static std::unique_ptr<RepeatForever> create(ActionPtr action);
    explicit RepeatForever(ActionPtr action);
    void startWithTarget(Node* t) override;
    float step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;

private:
    ActionPtr inner_;
};

// Easings wrap an interval action and reshape its progress; end points are kept.
class EaseBounceOut : public ActionInterval {
public:
    static std::unique_ptr<EaseBounceOut> create(std::unique_ptr<ActionInterval> inner);
    explicit EaseBounceOut(std::unique_ptr<ActionInterval> inner);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    void stop() override;

private:
    // Gets startWithTarget(), update() and stop() but no step(), so its own elapsed() stays at 0
    // while the easing keeps the time.
    std::unique_ptr<ActionInterval> inner_;
};

// Pulls back past the start before heading for the end.
class EaseBackIn : public ActionInterval {
public:
    static std::unique_ptr<EaseBackIn> create(std::unique_ptr<ActionInterval> inner);
    explicit EaseBackIn(std::unique_ptr<ActionInterval> inner);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    void stop() override;

private:
    std::unique_ptr<ActionInterval> inner_;
};

} // namespace moth
