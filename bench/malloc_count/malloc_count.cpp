// A malloc counter to preload into a benchmark: counts every malloc, calloc and realloc of the
// process, the graphics driver's included (the benchmarks' own counter sees operator new only).
// bench_render_board reports it as mallocs_per_frame when it is loaded, and prints the call stacks
// of the first N of a frame's calls with ROPEBOX_TRACE_MALLOCS=N:
//
//   export LD_PRELOAD=build/release/bench/libropebox_malloc_count.so
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/bench_render_board
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);

__attribute__((visibility("default"))) std::atomic<long> ropebox_malloc_count{0};
__attribute__((visibility("default"))) std::atomic<int> ropebox_malloc_trace{0};
}

namespace {

thread_local bool tracing = false;

void Count() {
    ropebox_malloc_count.fetch_add(1, std::memory_order_relaxed);
    // The stack walk allocates the first time it runs; those calls are not traced.
    if (tracing || ropebox_malloc_trace.load(std::memory_order_relaxed) <= 0) return;
    tracing = true;
    ropebox_malloc_trace.fetch_sub(1, std::memory_order_relaxed);
    static const char kHeader[] = "-- malloc:\n";
    if (write(2, kHeader, sizeof kHeader - 1) < 0) {
    }
    void* frames[24];
    backtrace_symbols_fd(frames, backtrace(frames, 24), 2);
    tracing = false;
}

}  // namespace

extern "C" {
__attribute__((visibility("default"))) void* malloc(size_t n) {
    Count();
    return __libc_malloc(n);
}
__attribute__((visibility("default"))) void* calloc(size_t count, size_t size) {
    Count();
    return __libc_calloc(count, size);
}
__attribute__((visibility("default"))) void* realloc(void* p, size_t n) {
    Count();
    return __libc_realloc(p, n);
}
}
