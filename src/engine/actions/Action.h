// Actions change a node over time. Time is divided exactly: step(dt) returns the part of dt
// the action did not need, so a sequence hands it on and ends at the exact moment.
#pragma once

#include <memory>

namespace moth {

class Node;

class Action {
public:
    virtual ~Action() = default;

    // Binds the action to a node and records the node's start state.
    virtual void startWithTarget(Node* target) {
        target_ = target;
        stopped_ = false;
    }
    // Advances by dt; returns the unused remainder (0 unless the action ended inside dt).
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Called when the action is removed before its end. Composites stop their current part
    // and return from a step in progress without running the rest.
    virtual void stop() { stopped_ = true; }

    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    static constexpr int kNoTag = -1;

protected:
    Node* target_ = nullptr;
    int tag_ = kNoTag;
    bool stopped_ = false;
};

// An action with a known duration (instant actions have 0).
class FiniteTimeAction : public Action {
public:
    float duration() const { return duration_; }

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration) {}
    float duration_;
};

// An action over time: update(t) receives the progress 0..1; the last call is update(1).
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    // Progress 0..1; the last call of a run is exactly update(1).
    virtual void update(float t) = 0;
    float elapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}
    float elapsed_ = 0.f;
    bool done_ = false;
};

// Happens at once, in the step it first runs.
class ActionInstant : public FiniteTimeAction {
public:
    float step(float dt) override;
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    virtual void execute() = 0;

protected:
    ActionInstant() : FiniteTimeAction(0.f) {}
    bool done_ = false;
};

using ActionPtr = std::unique_ptr<FiniteTimeAction>;

} // namespace moth
