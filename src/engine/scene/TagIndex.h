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
    // Node::kNoTag is never indexed.
    void add(Node* child, int tag);
    // `owned` is every child of the owner (the leaving one may still be among them): when the
    // first holder of a shared tag leaves, the next one by arrival is found there.
    void remove(const Node* child, int tag, const std::vector<std::unique_ptr<Node>>& owned);

private:
    static constexpr int kFree = -1; // Node::kNoTag: never a key
    struct Holders {
        Node* first = nullptr;
        std::uint32_t count = 0; // children carrying the tag
    };

    std::size_t home(int tag) const;
    std::size_t slotOf(int tag) const; // its slot, or the free slot where it would go
    void grow();

    // Keys apart from the rest: a probe, and most look-ups miss, reads only these.
    std::vector<int> keys_; // a power of two in size, or empty
    std::vector<Holders> holders_;
    std::size_t used_ = 0;
    unsigned shift_ = 32;
};

} // namespace moth
