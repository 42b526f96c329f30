// Timer bookkeeping. Timers live behind pointers so a call-back that schedules more timers on
// its own node never moves the timer that is running; dead timers are freed after the update.
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace moth {

namespace {
// Float intervals (0.01f) summed from float frames must not lose a firing to rounding.
constexpr double kTimeSlack = 1e-7;
} // namespace

Scheduler::Scheduler() = default;

// Nodes that outlive the scheduler would otherwise keep a pointer to a freed element.
Scheduler::~Scheduler() {
    for (auto& e : elements_)
        if (e->node) e->node->timerSlot_ = nullptr;
}

// Each node has at most one element, cached in its timerSlot_. The element is on the heap, so the
// pointer stays good when elements_ grows. The node must not be null.
TimerElement* Scheduler::elementFor(Node* node) {
    if (!node->timerSlot_) {
        elements_.push_back(std::make_unique<TimerElement>());
        elements_.back()->node = node;
        node->timerSlot_ = elements_.back().get();
    }
    return node->timerSlot_;
}

// Dead timers are passed over, so a key unscheduled during an update can be scheduled again at
// once and gets a fresh timer.
TimerElement::Timer* Scheduler::find(const Node* node, const std::string& key) const {
    if (!node || !node->timerSlot_) return nullptr;
    for (const auto& t : node->timerSlot_->timers)
        if (!t->dead && t->key == key) return t.get();
    return nullptr;
}

void Scheduler::schedule(Node* node, const std::string& key, std::function<void(float)> fn,
                         float interval, int repeat, float delay) {
    if (!node || !fn) return;
    TimerElement::Timer* t = find(node, key);
    if (!t) {
        TimerElement* e = elementFor(node);
        e->timers.push_back(std::make_unique<TimerElement::Timer>());
        t = e->timers.back().get();
        t->key = key;
        // fireTimers skips a timer born in the current step, so its time starts to count in the
        // next one.
        t->born = stepIndex_;
        t->elapsed = 0.0;
    }
    // A running timer keeps its elapsed time: only the interval and the count change.
    if (t->firing)
        t->nextFn = std::move(fn);
    else
        t->fn = std::move(fn);
    t->interval = std::max(0.f, interval);
    // The count is of firings after the first: 0 fires once, 2 fires three times, and a negative
    // value never runs out.
    t->repeatsLeft = repeat < 0 ? -1 : repeat;
    // The delay stands in for the interval until the next firing only.
    t->useDelay = delay > 0.f;
    t->delay = t->useDelay ? delay : 0.0;
}

void Scheduler::unschedule(Node* node, const std::string& key) {
    if (TimerElement::Timer* t = find(node, key)) {
        t->dead = true;
        node->timerSlot_->dirty = true;
        needsCompact_ = true;
        if (!updating_) compact();
    }
}

void Scheduler::unscheduleAll(Node* node) {
    if (!node || !node->timerSlot_) return;
    TimerElement* e = node->timerSlot_;
    for (auto& t : e->timers) t->dead = true;
    // This drops the per-step update as well as the keyed timers. The element stays attached to
    // the node for later use.
    e->updateOn = false;
    e->dirty = true;
    needsCompact_ = true;
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const Node* node, const std::string& key) const {
    return find(node, key) != nullptr;
}

void Scheduler::scheduleUpdate(Node* node) {
    if (!node) return;
    TimerElement* e = elementFor(node);
    // A repeated call keeps the first birth step, so it cannot put off an update that is already
    // running.
    if (e->updateOn) return;
    e->updateOn = true;
    e->updateBorn = stepIndex_;
}

void Scheduler::unscheduleUpdate(Node* node) {
    if (node && node->timerSlot_) node->timerSlot_->updateOn = false;
}

void Scheduler::nodeDestroyed(Node* node) {
    TimerElement* e = node->timerSlot_;
    if (!e) return;
    for (auto& t : e->timers) t->dead = true;
    e->updateOn = false;
    // With no node, the element can be erased by compact(), and an update under way sees that it
    // must stop using it.
    e->node = nullptr;
    e->dirty = true;
    node->timerSlot_ = nullptr;
    needsCompact_ = true;
    if (!updating_) compact();
}

// A node that entered in step 7 first runs in step 8.
static bool runnable(const TimerElement& e, std::uint64_t stepIndex) {
    const Node* n = e.node;
    return n && n->isRunning() && !n->isPaused() && n->enteredStep() < stepIndex;
}

void Scheduler::update(float dt, std::uint64_t stepIndex) {
    // While this is set, removals only mark timers dead, so the loops' indices and the running
    // call-back stay valid.
    updating_ = true;
    // The size is read again each round because a call-back may add elements. All per-step updates
    // run before the first timer fires.
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        TimerElement* e = elements_[i].get();
        if (e->updateOn && e->updateBorn < stepIndex && runnable(*e, stepIndex))
            e->node->update(dt);
    }
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        TimerElement* e = elements_[i].get();
        if (!e->timers.empty() && runnable(*e, stepIndex)) fireTimers(*e, dt, stepIndex);
    }
    updating_ = false;
    compact();
}

void Scheduler::fireTimers(TimerElement& e, float dt, std::uint64_t stepIndex) {
    // Kept because e.node turns null if a call-back destroys the node; e.node is tested before
    // this pointer is used again.
    Node* node = e.node;
    for (std::size_t j = 0; j < e.timers.size(); ++j) {
        TimerElement::Timer* t = e.timers[j].get();
        if (t->dead || t->born >= stepIndex) continue;
        t->elapsed += dt;
        // One long step can fire several times: with interval 0.1 and dt 0.25 it fires twice and
        // carries 0.05 over.
        for (;;) {
            double due = t->useDelay ? t->delay : t->interval;
            if (t->elapsed + kTimeSlack < due) break;
            // An every-step timer reports the frame time; an interval timer its interval.
            float arg = due > 0.0 ? static_cast<float>(due) : dt;
            // The slack lets a timer fire slightly early, which would leave a negative remainder
            // without the clamp.
            t->elapsed = due > 0.0 ? std::max(0.0, t->elapsed - due) : 0.0;
            t->useDelay = false;
            bool last = t->repeatsLeft == 0;
            if (t->repeatsLeft > 0) --t->repeatsLeft;
            // Marked dead before the call, so a call-back that schedules its own key again gets a
            // new timer instead of reviving this finished one.
            if (last) {
                t->dead = true;
                e.dirty = true;
                needsCompact_ = true;
            }
            t->firing = true;
            t->fn(arg);
            t->firing = false;
            // schedule() parks a replacement in nextFn during the call, because assigning to fn
            // would destroy the function while it runs.
            if (t->nextFn) {
                t->fn = std::move(t->nextFn);
                t->nextFn = nullptr;
            }
            // The call-back may have removed the node, unscheduled this timer or paused.
            if (!e.node || t->dead || !node->isRunning() || node->isPaused()) break;
            if (t->interval <= 0.0) break; // every step: once per step
        }
        if (!e.node || !node->isRunning() || node->isPaused()) return;
    }
}

void Scheduler::compact() {
    // Freeing a timer destroys its function and whatever that owns, which may unschedule more
    // timers. Such a nested call returns here, and the loop below makes another pass for it.
    if (!needsCompact_ || compacting_) return;
    compacting_ = true;
    while (needsCompact_) {
        needsCompact_ = false;
        for (std::size_t i = 0; i < elements_.size(); ++i) {
            TimerElement* e = elements_[i].get();
            if (!e->dirty) continue;
            e->dirty = false;
            // Live timers move to the front in order and dead ones gather at the back: with A
            // dead, A B C becomes B C A, then A is dropped.
            std::size_t w = 0;
            for (std::size_t r = 0; r < e->timers.size(); ++r) {
                if (e->timers[r]->dead) continue;
                if (w != r) std::swap(e->timers[w], e->timers[r]);
                ++w;
            }
            while (e->timers.size() > w) {
                // Taken out of the vector before it is destroyed, so code run by its destruction
                // finds the list consistent.
                std::unique_ptr<TimerElement::Timer> doomed = std::move(e->timers.back());
                e->timers.pop_back();
                doomed.reset();
            }
        }
        // An empty element whose node still exists must stay, since timerSlot_ points to it.
        std::erase_if(elements_, [](const std::unique_ptr<TimerElement>& e) {
            return !e->node && e->timers.empty();
        });
    }
    compacting_ = false;
}

} // namespace moth
