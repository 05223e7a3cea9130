#pragma once
// Counts the heap allocations made through operator new, for the benchmarks that report allocations
// per frame or per step: read gAllocations before and after the work. The header replaces the
// program's global operator new and delete, so a benchmark program includes it in one file only.
#include <atomic>
#include <cstdlib>
#include <new>

// The counting operator new forwards to malloc; g++ cannot tell that the matching delete frees with
// free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

inline std::atomic<long> gAllocations{0};

void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
