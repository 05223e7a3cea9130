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
void* TakeBlock(size_t size);
void GiveBlock(void* block, size_t size) noexcept;
// False under the address sanitizer, where every block is a plain allocation so that a use after
// free is still caught.
bool BlocksArePooled();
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
