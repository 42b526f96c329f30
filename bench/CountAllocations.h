// Counts heap allocations, so a frame's figure shows whether the steady state allocates.
// Include it in exactly one file of a benchmark binary: it replaces the global operator new.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

// GCC takes the malloc/free pair inside replaced operators for a mismatch once inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

static std::atomic<long> allocations{0};

void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
