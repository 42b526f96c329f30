// Linear probing on a multiplicative hash; removal shifts the run back instead of leaving
// tombstones, so probe lengths stay short however often blocks are re-tagged.
#include "engine/scene/TagIndex.h"

#include "engine/scene/Node.h"

namespace moth {

std::size_t TagIndex::home(int tag) const {
    return (static_cast<std::uint32_t>(tag) * 0x9E3779B1u) >> shift_;
}

std::size_t TagIndex::slotOf(int tag) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = home(tag);
    while (slots_[i].count != 0 && slots_[i].tag != tag) i = (i + 1) & mask;
    return i;
}

Node* TagIndex::find(int tag) const {
    if (used_ == 0) return nullptr;
    const Slot& s = slots_[slotOf(tag)];
    return s.count != 0 ? s.first : nullptr;
}

void TagIndex::grow() {
    std::vector<Slot> old = std::move(slots_);
    const std::size_t size = old.empty() ? 16 : old.size() * 2;
    slots_.assign(size, Slot{});
    shift_ = 32;
    for (std::size_t n = size; n > 1; n >>= 1) --shift_;
    for (const Slot& s : old)
        if (s.count != 0) slots_[slotOf(s.tag)] = s;
}

void TagIndex::add(Node* child, int tag) {
    // At most three quarters full: probes stay short.
    if ((used_ + 1) * 4 > slots_.size() * 3) grow();
    Slot& s = slots_[slotOf(tag)];
    if (s.count == 0) {
        s = Slot{tag, 1, child};
        ++used_;
        return;
    }
    ++s.count;
    // Usually the newest child; a re-tagged older one takes the lead.
    if (child->arrivalOrder() < s.first->arrivalOrder()) s.first = child;
}

void TagIndex::remove(const Node* child, int tag, const std::vector<std::unique_ptr<Node>>& owned) {
    if (used_ == 0) return;
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slotOf(tag);
    Slot& s = slots_[i];
    if (s.count == 0) return;
    if (--s.count != 0) {
        if (s.first == child) {
            s.first = nullptr;
            for (const auto& c : owned) {
                if (c.get() == child || c->tag() != tag) continue;
                if (!s.first || c->arrivalOrder() < s.first->arrivalOrder()) s.first = c.get();
            }
        }
        return;
    }
    // Backward shift: pull later entries of the run into the hole when their home allows.
    --used_;
    std::size_t hole = i;
    for (std::size_t j = (i + 1) & mask; slots_[j].count != 0; j = (j + 1) & mask) {
        const std::size_t h = home(slots_[j].tag);
        // The entry may move to the hole unless its home lies cyclically in (hole, j].
        const bool homeAfterHole = hole <= j ? (hole < h && h <= j) : (hole < h || h <= j);
        if (homeAfterHole) continue;
        slots_[hole] = slots_[j];
        hole = j;
    }
    slots_[hole] = Slot{};
}

} // namespace moth
