// A node's children by tag: an open-addressed table from a tag to the earliest-added child
// that carries it, so a lookup is one probe and a busy board never allocates on a re-tag.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace moth {

class Node;

class TagIndex {
public:
    // The earliest-added child with the tag, or null.
    Node* find(int tag) const;
    void add(Node* child, int tag);
    // `owned` is every child of the owner (the leaving one may still be among them): when the
    // first holder of a shared tag leaves, the next one by arrival is found there.
    void remove(const Node* child, int tag, const std::vector<std::unique_ptr<Node>>& owned);

private:
    struct Slot {
        int tag = 0;
        std::uint32_t count = 0; // children carrying the tag; 0 marks a free slot
        Node* first = nullptr;
    };

    std::size_t home(int tag) const;
    std::size_t slotOf(int tag) const; // its slot, or the free slot where it would go
    void grow();

    std::vector<Slot> slots_; // a power of two in size, or empty
    std::size_t used_ = 0;
    unsigned shift_ = 32;
};

} // namespace moth
