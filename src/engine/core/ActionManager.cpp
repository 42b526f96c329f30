// Action bookkeeping: stopped and finished actions are only marked during an update and freed
// after it, so a call-back may stop anything (its own action included) without harm.
#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace moth {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    for (auto& e : elements_)
        if (e->node) e->node->actionSlot_ = nullptr;
}

ActionElement* ActionManager::elementFor(Node* node) {
    if (!node->actionSlot_) {
        elements_.push_back(std::make_unique<ActionElement>());
        elements_.back()->node = node;
        node->actionSlot_ = elements_.back().get();
    }
    return node->actionSlot_;
}

Action* ActionManager::addAction(std::unique_ptr<Action> action, Node* node) {
    if (!action || !node) return nullptr;
    ActionElement* e = elementFor(node);
    Action* raw = action.get();
    raw->startWithTarget(node);
    e->entries.push_back({std::move(action), stepIndex_, false});
    return raw;
}

void ActionManager::kill(ActionElement& e, std::size_t i) {
    ActionElement::Entry& en = e.entries[i];
    if (en.dead) return;
    en.dead = true;
    en.action->stop();
    e.dirty = true;
    needsCompact_ = true;
}

void ActionManager::removeAction(Action* action, Node* node) {
    if (!node || !node->actionSlot_) return;
    ActionElement& e = *node->actionSlot_;
    for (std::size_t i = 0; i < e.entries.size(); ++i)
        if (e.entries[i].action.get() == action) kill(e, i);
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
    e->dirty = true;
    node->actionSlot_ = nullptr;
    needsCompact_ = true;
    if (!updating_) compact();
}

void ActionManager::update(float dt, std::uint64_t stepIndex) {
    updating_ = true;
    // Elements added during the loop hold only actions born now; they are skipped anyway.
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        ActionElement* e = elements_[i].get();
        Node* node = e->node;
        if (!node || e->entries.empty()) continue;
        if (!node->running_ || node->paused_ || node->enteredStep_ >= stepIndex) continue;
        for (std::size_t j = 0; j < e->entries.size(); ++j) {
            if (e->entries[j].dead || e->entries[j].born >= stepIndex) continue;
            Action* a = e->entries[j].action.get();
            a->step(dt);
            // The call may have added entries (the vector moved) or destroyed the node.
            if (!e->node) break;
            ActionElement::Entry& en = e->entries[j];
            if (!en.dead && a->isDone()) {
                en.dead = true;
                e->dirty = true;
                needsCompact_ = true;
            }
            if (!node->running_ || node->paused_) break;
        }
    }
    updating_ = false;
    compact();
}

void ActionManager::compact() {
    if (!needsCompact_ || compacting_) return;
    compacting_ = true;
    // A freed action may own things whose destructors stop further actions: loop until calm.
    while (needsCompact_) {
        needsCompact_ = false;
        for (std::size_t i = 0; i < elements_.size(); ++i) {
            ActionElement* e = elements_[i].get();
            if (!e->dirty) continue;
            e->dirty = false;
            std::size_t w = 0;
            for (std::size_t r = 0; r < e->entries.size(); ++r) {
                if (e->entries[r].dead) continue;
                if (w != r) std::swap(e->entries[w], e->entries[r]);
                ++w;
            }
            while (e->entries.size() > w) {
                std::unique_ptr<Action> doomed = std::move(e->entries.back().action);
                e->entries.pop_back();
                doomed.reset();
            }
        }
        std::erase_if(elements_, [](const std::unique_ptr<ActionElement>& e) {
            return !e->node && e->entries.empty();
        });
    }
    compacting_ = false;
}

} // namespace moth
