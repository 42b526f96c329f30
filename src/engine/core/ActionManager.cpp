// Action bookkeeping: stopped and finished actions are only marked during an update and freed
// after it, so a call-back may stop anything (its own action included) without harm.
#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace moth {

// Keeps one element per node that has been given an action, reached through the node's own slot
// pointer, and steps the elements in active_ in the order in which they were created. Adding an
// action appends an entry and activates the element; stopping or finishing one marks its entry
// dead and puts the element in dirty_. compact() later drops the dead entries, takes empty
// elements out of active_ and frees those whose node is gone.
ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    // With the slots cleared first, a node that ends during the clean-up below returns early from
    // nodeDestroyed() instead of reaching a freed element.
    for (auto& e : elements_)
        if (e->node) e->node->actionSlot_ = nullptr;
    // Freed here, while the lists are still alive: an action's destructor may end a node.
    active_.clear();
    pending_.clear();
    elements_.clear();
}

ActionElement* ActionManager::elementFor(Node* node) {
    if (!node->actionSlot_) {
        elements_.push_back(std::make_unique<ActionElement>());
        ActionElement* e = elements_.back().get();
        e->node = node;
        // The number stays with the element, so a node whose actions ran out and start again
        // returns to its old place in the update order.
        e->order = nextOrder_++;
        e->slot = elements_.size() - 1;
        node->actionSlot_ = e;
    }
    return node->actionSlot_;
}

void ActionManager::insertActive(ActionElement* e) {
    auto at = std::upper_bound(
        active_.begin(), active_.end(), e,
        [](const ActionElement* a, const ActionElement* b) { return a->order < b->order; });
    active_.insert(at, e);
}

void ActionManager::activate(ActionElement& e) {
    if (e.active) return;
    // Set even while the element waits in pending_, so a second action added in the same update
    // does not queue it twice.
    e.active = true;
    // Inserting in front of the index at which update() stands would shift the list and step one
    // element twice.
    if (updating_ || compacting_)
        pending_.push_back(&e);
    else
        insertActive(&e);
}

void ActionManager::markDirty(ActionElement& e) {
    if (!e.dirty) dirty_.push_back(&e);
    e.dirty = true;
    needsCompact_ = true;
}

Action* ActionManager::addAction(std::unique_ptr<Action> action, Node* node) {
    if (!action || !node) return nullptr;
    ActionElement* e = elementFor(node);
    Action* raw = action.get();
    raw->startWithTarget(node);
    // An action added in step 10 is born 10; update() skips it while born >= stepIndex, so it
    // first runs in step 11.
    e->entries.push_back({std::move(action), stepIndex_, false});
    activate(*e);
    return raw;
}

void ActionManager::kill(ActionElement& e, std::size_t i) {
    ActionElement::Entry& en = e.entries[i];
    if (en.dead) return;
    // Marked before stop(), so a nested removal of the same action returns at the check above.
    en.dead = true;
    en.action->stop();
    markDirty(e);
}

void ActionManager::removeAction(Action* action, Node* node) {
    if (!node || !node->actionSlot_) return;
    ActionElement& e = *node->actionSlot_;
    for (std::size_t i = 0; i < e.entries.size(); ++i)
        if (e.entries[i].action.get() == action) kill(e, i);
    // Outside an update the action is freed before this returns, and the caller's pointer with it.
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* node) {
    if (!node || !node->actionSlot_) return;
    ActionElement& e = *node->actionSlot_;
    for (std::size_t i = 0; i < e.entries.size(); ++i) {
        if (!e.entries[i].dead && e.entries[i].action->tag() == tag) {
            kill(e, i);
            break;
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActions(Node* node) {
    if (!node || !node->actionSlot_) return;
    ActionElement& e = *node->actionSlot_;
    for (std::size_t i = 0; i < e.entries.size(); ++i) kill(e, i);
    if (!updating_) compact();
}

Action* ActionManager::actionByTag(int tag, const Node* node) const {
    if (!node || !node->actionSlot_) return nullptr;
    for (const auto& en : node->actionSlot_->entries)
        if (!en.dead && en.action->tag() == tag) return en.action.get();
    return nullptr;
}

std::size_t ActionManager::runningActions(const Node* node) const {
    if (!node || !node->actionSlot_) return 0;
    std::size_t n = 0;
    for (const auto& en : node->actionSlot_->entries) n += en.dead ? 0 : 1;
    return n;
}

void ActionManager::nodeDestroyed(Node* node) {
    ActionElement* e = node->actionSlot_;
    if (!e) return;
    // The node is gone: no stop() (it would touch the node), just drop the entries later.
    for (auto& en : e->entries) en.dead = true;
    e->node = nullptr;
    node->actionSlot_ = nullptr;
    markDirty(*e);
    if (!updating_) compact();
}

void ActionManager::update(float dt, std::uint64_t stepIndex) {
    updating_ = true;
    // The list holds still during the loop: activations wait, compaction comes after.
    for (std::size_t i = 0; i < active_.size(); ++i) {
        ActionElement* e = active_[i];
        Node* node = e->node;
        if (!node || e->entries.empty()) continue;
        if (!node->running_ || node->paused_ || node->enteredStep_ >= stepIndex) continue;
        for (std::size_t j = 0; j < e->entries.size(); ++j) {
            if (e->entries[j].dead || e->entries[j].born >= stepIndex) continue;
            // This pointer outlives a move of the entries vector, and the action itself stays
            // allocated because compact() waits until the update is over.
            Action* a = e->entries[j].action.get();
            a->step(dt);
            // The call may have added entries (the vector moved) or destroyed the node.
            if (!e->node) break;
            ActionElement::Entry& en = e->entries[j];
            if (!en.dead && a->isDone()) {
                en.dead = true;
                markDirty(*e);
            }
            if (!node->running_ || node->paused_) break;
        }
    }
    updating_ = false;
    // An element that gained and lost its actions within this step is inserted too; compact()
    // takes it out again.
    for (ActionElement* e : pending_) insertActive(e);
    pending_.clear();
    compact();
}

void ActionManager::compact() {
    if (!needsCompact_ || compacting_) return;
    compacting_ = true;
    // A freed action may own things whose destructors stop further actions: loop until calm.
    while (needsCompact_) {
        // Cleared before the work, so anything marked dirty by a destructor below brings another
        // round.
        needsCompact_ = false;
        sweeping_.swap(dirty_);
        for (ActionElement* e : sweeping_) {
            e->dirty = false;
            std::size_t w = 0;
            for (std::size_t r = 0; r < e->entries.size(); ++r) {
                if (e->entries[r].dead) continue;
                // Live entries move to the front in their order: A, dead B, C becomes A, C, B with
                // w = 2, and the tail is then freed.
                if (w != r) std::swap(e->entries[w], e->entries[r]);
                ++w;
            }
            while (e->entries.size() > w) {
                // Taken out of the list before it is destroyed, so a destructor that comes back to
                // this element finds only whole entries.
                std::unique_ptr<Action> doomed = std::move(e->entries.back().action);
                e->entries.pop_back();
                doomed.reset();
            }
        }
        for (ActionElement* e : pending_) insertActive(e);
        pending_.clear();
        std::erase_if(active_, [](ActionElement* e) {
            if (!e->entries.empty()) return false;
            e->active = false;
            return true;
        });
        // Elements of gone nodes with nothing left are freed (swapped out of the storage).
        for (ActionElement* e : sweeping_) {
            // A dirty element is still listed for the next round and an active one in active_;
            // freeing either would leave a dangling pointer there.
            if (e->node || !e->entries.empty() || e->dirty || e->active) continue;
            const std::size_t slot = e->slot;
            if (slot + 1 != elements_.size()) {
                std::swap(elements_[slot], elements_.back());
                // The last element fills the gap: freeing slot 2 of 5 moves element 4 there, and
                // its slot must become 2.
                elements_[slot]->slot = slot;
            }
            elements_.pop_back();
        }
        sweeping_.clear();
    }
    compacting_ = false;
}

} // namespace moth
