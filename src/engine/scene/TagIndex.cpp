// Linear probing on a multiplicative hash; removal shifts the run back instead of leaving
// tombstones, so probe lengths stay short however often blocks are re-tagged.
#include "engine/scene/TagIndex.h"

#include "engine/scene/Node.h"

namespace moth {

std::size_t TagIndex::home(int tag) const {
    return (static_cast<std::uint32_t>(tag) * 0x9E3779B1u) >> shift_;
}

std::size_t TagIndex::slotOf(int tag) const {
    const std::size_t mask = keys_.size() - 1;
    std::size_t i = home(tag);
    while (keys_[i] != kFree && keys_[i] != tag) i = (i + 1) & mask;
    return i;
}

Node* TagIndex::find(int tag) const {
    if (used_ == 0 || tag == kFree) return nullptr;
    const std::size_t i = slotOf(tag);
    return keys_[i] == kFree ? nullptr : holders_[i].first;
}

void TagIndex::grow() {
    std::vector<int> oldKeys = std::move(keys_);
    std::vector<Holders> oldHolders = std::move(holders_);
    const std::size_t size = oldKeys.empty() ? 16 : oldKeys.size() * 2;
    keys_.assign(size, kFree);
    holders_.assign(size, Holders{});
    shift_ = 32;
    for (std::size_t n = size; n > 1; n >>= 1) --shift_;
    for (std::size_t j = 0; j < oldKeys.size(); ++j) {
        if (oldKeys[j] == kFree) continue;
        const std::size_t i = slotOf(oldKeys[j]);
        keys_[i] = oldKeys[j];
        holders_[i] = oldHolders[j];
    }
}

void TagIndex::add(Node* child, int tag) {
    if (tag == kFree) return;
    // At most three quarters full: probes stay short.
    if ((used_ + 1) * 4 > keys_.size() * 3) grow();
    const std::size_t i = slotOf(tag);
    Holders& h = holders_[i];
    if (keys_[i] == kFree) {
        keys_[i] = tag;
        h = Holders{child, 1};
        ++used_;
        return;
    }
    ++h.count;
    // Usually the newest child; a re-tagged older one takes the lead.
    if (child->arrivalOrder() < h.first->arrivalOrder()) h.first = child;
}

void TagIndex::remove(const Node* child, int tag, const std::vector<std::unique_ptr<Node>>& owned) {
    if (used_ == 0 || tag == kFree) return;
    const std::size_t mask = keys_.size() - 1;
    const std::size_t i = slotOf(tag);
    if (keys_[i] == kFree) return;
    Holders& h = holders_[i];
    if (--h.count != 0) {
        if (h.first == child) {
            h.first = nullptr;
            for (const auto& c : owned) {
                if (c.get() == child || c->tag() != tag) continue;
                if (!h.first || c->arrivalOrder() < h.first->arrivalOrder()) h.first = c.get();
            }
        }
        return;
    }
    // Backward shift: pull later entries of the run into the hole when their home allows.
    --used_;
    std::size_t hole = i;
    for (std::size_t j = (i + 1) & mask; keys_[j] != kFree; j = (j + 1) & mask) {
        const std::size_t at = home(keys_[j]);
        // The entry may move to the hole unless its home lies cyclically in (hole, j].
        const bool homeAfterHole = hole <= j ? (hole < at && at <= j) : (hole < at || at <= j);
        if (homeAfterHole) continue;
        keys_[hole] = keys_[j];
        holders_[hole] = holders_[j];
        hole = j;
    }
    keys_[hole] = kFree;
    holders_[hole] = Holders{};
}

} // namespace moth
