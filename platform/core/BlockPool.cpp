#include "core/BlockPool.h"

#include <cstdint>

namespace rb::detail {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPlain = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPlain = true;
#else
constexpr bool kPlain = false;
#endif
#else
constexpr bool kPlain = false;
#endif

// Blocks up to kMaxSize bytes, in steps of kStep: one list per step.
constexpr size_t kStep = 16;
constexpr size_t kMaxSize = 1024;
constexpr size_t kLists = kMaxSize / kStep;

struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    FreeBlock* head[kLists] = {};
};

// No destructor: the blocks stay reachable from the lists until the process ends.
thread_local Lists lists;

size_t ListOf(size_t size) {
    return (size + kStep - 1) / kStep - 1;
}

}  // namespace

bool BlocksArePooled() {
    return !kPlain;
}

void* TakeBlock(size_t size) {
    if (kPlain || size == 0 || size > kMaxSize) return ::operator new(size);
    const size_t i = ListOf(size);
    if (FreeBlock* b = lists.head[i]) {
        lists.head[i] = b->next;
        return b;
    }
    return ::operator new((i + 1) * kStep);
}

void GiveBlock(void* block, size_t size) noexcept {
    if (!block) return;
    if (kPlain || size == 0 || size > kMaxSize) {
        ::operator delete(block);
        return;
    }
    FreeBlock* b = static_cast<FreeBlock*>(block);
    const size_t i = ListOf(size);
    b->next = lists.head[i];
    lists.head[i] = b;
}

}  // namespace rb::detail
