#pragma once
// Free lists of small blocks of one size, for what every scene object allocates: the object itself,
// its transform and components, the shared block of each one's life token, and routine frames. A scene load
// makes and frees thousands of each; a free block goes back to its list for the next object and is never
// returned to the system. Each thread has lists of its own, so a block may be taken and given back on any
// thread.
#include <cstddef>
#include <new>

namespace rb {

namespace detail {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPlainBlocks = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPlainBlocks = true;
#else
inline constexpr bool kPlainBlocks = false;
#endif
#else
inline constexpr bool kPlainBlocks = false;
#endif

// Blocks up to kMaxBlockSize bytes, in steps of kBlockStep: one list per step.
inline constexpr size_t kBlockStep = 16;
inline constexpr size_t kMaxBlockSize = 1024;
inline constexpr size_t kBlockLists = kMaxBlockSize / kBlockStep;

struct FreeBlock {
    FreeBlock* next;
};
struct BlockLists {
    FreeBlock* head[kBlockLists] = {};
};
// This thread's lists. No destructor: the blocks stay reachable from the lists until the process
// ends.
extern constinit thread_local BlockLists blockLists;

// The slow paths: a new block from the heap, or a size the lists do not keep.
void* NewBlock(size_t size);
void FreeOther(void* block) noexcept;

// Inline, because scene objects, their life tokens and routine frames take and give blocks by the
// hundred thousand, and the common case is two loads and a store.
inline void* TakeBlock(size_t size) {
    if (kPlainBlocks || size == 0 || size > kMaxBlockSize) return NewBlock(size);
    FreeBlock*& head = blockLists.head[(size + kBlockStep - 1) / kBlockStep - 1];
    if (FreeBlock* b = head) {
        head = b->next;
        return b;
    }
    return NewBlock(size);
}

inline void GiveBlock(void* block, size_t size) noexcept {
    if (!block) return;
    if (kPlainBlocks || size == 0 || size > kMaxBlockSize) {
        FreeOther(block);
        return;
    }
    FreeBlock* b = static_cast<FreeBlock*>(block);
    FreeBlock*& head = blockLists.head[(size + kBlockStep - 1) / kBlockStep - 1];
    b->next = head;
    head = b;
}

// False under the address sanitizer, where every block is a plain allocation so that a use after
// free is still caught.
inline bool BlocksArePooled() {
    return !kPlainBlocks;
}

}  // namespace detail

// Allocator for std::allocate_shared: the shared block of a life token comes from the lists.
template <class T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(detail::TakeBlock(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { detail::GiveBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const BlockAllocator<U>&) const {
        return true;
    }
};

}  // namespace rb
