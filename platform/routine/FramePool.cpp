#include "routine/FramePool.h"

#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ROPEBOX_POISON_FRAMES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROPEBOX_POISON_FRAMES 1
#endif
#endif
#ifdef ROPEBOX_POISON_FRAMES
#include <sanitizer/asan_interface.h>
#define ROPEBOX_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ROPEBOX_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ROPEBOX_POISON(p, n) ((void)(p), (void)(n))
#define ROPEBOX_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace rb::detail {
namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 16;  // blocks of 64 .. 1024 bytes
constexpr std::size_t kBlocksPerChunk = 16;

struct FreeBlock {
    FreeBlock* next;
};

class Pool {
  public:
    void* Take(std::size_t cls) {
        std::lock_guard<std::mutex> lock(mutex);
        FreeBlock*& head = free[cls];
        if (!head) Grow(cls);
        FreeBlock* b = head;
        ROPEBOX_UNPOISON(b, (cls + 1) * kGranule);
        head = b->next;
        return b;
    }

    void Give(void* p, std::size_t cls) noexcept {
        std::lock_guard<std::mutex> lock(mutex);
        Release(p, cls);
    }

  private:
    void Release(void* p, std::size_t cls) noexcept {
        auto* b = static_cast<FreeBlock*>(p);
        b->next = free[cls];
        free[cls] = b;
        // The link stays readable; the rest of the block is off limits until it is handed out again.
        const std::size_t bytes = (cls + 1) * kGranule;
        ROPEBOX_POISON(reinterpret_cast<char*>(b) + sizeof(FreeBlock), bytes - sizeof(FreeBlock));
    }

    void Grow(std::size_t cls) {
        const std::size_t bytes = (cls + 1) * kGranule;
        chunks.push_back(std::make_unique<unsigned char[]>(bytes * kBlocksPerChunk));
        unsigned char* base = chunks.back().get();
        for (std::size_t i = kBlocksPerChunk; i-- > 0;) Release(base + i * bytes, cls);
    }

    std::mutex mutex;
    std::array<FreeBlock*, kClasses> free{};
    std::vector<std::unique_ptr<unsigned char[]>> chunks;
};

// One pool for the process that is never destroyed: a frame may end after every static and
// thread-local object of its thread is gone (a routine held by a static), and its memory must still
// be there. The mutex is uncontended: routines run on the main thread.
Pool& FramePool() {
    static Pool* pool = new Pool;
    return *pool;
}

std::size_t ClassOf(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / kGranule;
}

}  // namespace

void* AllocateFrame(std::size_t size) {
    const std::size_t cls = ClassOf(size);
    if (cls >= kClasses) return ::operator new(size);
    return FramePool().Take(cls);
}

void FreeFrame(void* frame, std::size_t size) noexcept {
    const std::size_t cls = ClassOf(size);
    if (cls >= kClasses) {
        // Unsized: clang builds (the fuzzers) do not declare the sized form without -fsized-deallocation.
        ::operator delete(frame);
        return;
    }
    FramePool().Give(frame, cls);
}

}  // namespace rb::detail
