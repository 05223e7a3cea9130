#pragma once
// Counts the heap allocations made through operator new, for the benchmarks that report allocations
// per frame or per step: read gAllocations before and after the work. The header replaces the
// program's global operator new and delete, so a benchmark program includes it in one file only.
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

// The counting operator new forwards to malloc; g++ cannot tell that the matching delete frees with
// free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

inline std::atomic<long> gAllocations{0};
// While above zero, each allocation prints its call stack to stderr and counts this down: set it
// before the frames whose allocations you want to find (addresses in the program itself resolve
// with addr2line -C -f -e <program>).
inline std::atomic<int> gTraceAllocations{0};

inline void TraceAllocation(std::size_t n) {
    // The stack walk may allocate the first time it runs; those allocations are not traced.
    static thread_local bool tracing = false;
    if (tracing || gTraceAllocations.load(std::memory_order_relaxed) <= 0) return;
    tracing = true;
    gTraceAllocations.fetch_sub(1, std::memory_order_relaxed);
    char line[64];
    const int len = snprintf(line, sizeof line, "-- allocation of %zu bytes:\n", n);
    if (write(2, line, static_cast<size_t>(len)) < 0) {
    }
    void* frames[32];
    backtrace_symbols_fd(frames, backtrace(frames, 32), 2);
    tracing = false;
}

void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    TraceAllocation(n);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
