// Timers and per-step updates, kept per node. A repeating timer carries its overshoot, so a
// timer shorter than the frame fires once per elapsed interval.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace moth {

class Node;

struct TimerElement {
    struct Timer {
        std::string key;
        std::function<void(float)> fn;
        std::function<void(float)> nextFn; // set while `fn` runs; swapped in afterwards
        double interval = 0.0;
        double delay = 0.0;
        double elapsed = 0.0;
        int repeatsLeft = -1; // firings still to come after the next one; -1: for ever
        bool useDelay = false;
        bool dead = false;
        bool firing = false;
        std::uint64_t born = 0;
    };
    Node* node = nullptr;
    std::vector<std::unique_ptr<Timer>> timers;
    bool updateOn = false;
    std::uint64_t updateBorn = 0;
    bool dirty = false;
};

class Scheduler {
public:
    Scheduler();
    ~Scheduler();

    // See Node::schedule.
    void schedule(Node* node, const std::string& key, std::function<void(float)> fn, float interval,
                  int repeat, float delay);
    void unschedule(Node* node, const std::string& key);
    void unscheduleAll(Node* node);
    bool isScheduled(const Node* node, const std::string& key) const;
    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);

    void nodeDestroyed(Node* node);

    // Per-step updates first, then timers; things scheduled during this step wait.
    void update(float dt, std::uint64_t stepIndex);
    void setStepIndex(std::uint64_t index) { stepIndex_ = index; }

private:
    TimerElement* elementFor(Node* node);
    TimerElement::Timer* find(const Node* node, const std::string& key) const;
    void fireTimers(TimerElement& e, float dt, std::uint64_t stepIndex);
    void compact();

    std::vector<std::unique_ptr<TimerElement>> elements_;
    std::uint64_t stepIndex_ = 0;
    bool updating_ = false;
    bool needsCompact_ = false;
    bool compacting_ = false;
};

} // namespace moth
