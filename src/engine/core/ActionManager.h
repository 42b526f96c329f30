// Runs every node's actions, keyed by node: each node holds a pointer to its own entry list,
// so adding, stopping and finding actions never scans other nodes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace moth {

class Action;
class Node;

// The actions of one node, in the order they were started.
struct ActionElement {
    struct Entry {
        std::unique_ptr<Action> action;
        std::uint64_t born = 0; // step index at which it was started
        bool dead = false;      // finished or stopped; freed after the current update
    };
    Node* node = nullptr; // null once the node is gone
    std::vector<Entry> entries;
    bool dirty = false;
    bool active = false;     // in the manager's running list (it has, or had, entries)
    std::uint64_t order = 0; // when the node first ran an action: nodes update in this order
    std::size_t slot = 0;    // its place in the manager's storage
};

class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    // Binds the action to the node now; it first runs in the step after the current one.
    Action* addAction(std::unique_ptr<Action> action, Node* node);
    void removeAction(Action* action, Node* node);
    void removeActionByTag(int tag, Node* node);
    void removeAllActions(Node* node);
    Action* actionByTag(int tag, const Node* node) const;
    std::size_t runningActions(const Node* node) const;

    // The node is being destroyed: forget it (entries die after the current update).
    void nodeDestroyed(Node* node);

    // Advances every running, unpaused node's actions. `stepIndex` is the index of the
    // current step; actions born in it wait for the next one.
    void update(float dt, std::uint64_t stepIndex);
    // The step index stamped on actions started from now on.
    void setStepIndex(std::uint64_t index) { stepIndex_ = index; }

private:
    ActionElement* elementFor(Node* node);
    void kill(ActionElement& e, std::size_t i);
    void markDirty(ActionElement& e);
    void activate(ActionElement& e);
    void insertActive(ActionElement* e);
    void compact();

    // Storage, in no particular order; an element is freed once its node is gone and it holds
    // no entry.
    std::vector<std::unique_ptr<ActionElement>> elements_;
    // The elements with entries, in `order`: an update visits these alone, not every node
    // that ever ran an action. Activations during an update or a compaction wait in
    // `pending_` (their actions are born in this step and would not run in it anyway).
    std::vector<ActionElement*> active_, pending_;
    // Elements whose entries want compacting; `sweeping_` is the batch being compacted.
    std::vector<ActionElement*> dirty_, sweeping_;
    std::uint64_t nextOrder_ = 0;
    std::uint64_t stepIndex_ = 0;
    bool updating_ = false;
    bool needsCompact_ = false;
    bool compacting_ = false;
};

} // namespace moth
