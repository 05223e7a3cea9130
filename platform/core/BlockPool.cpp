#include "core/BlockPool.h"

namespace rb::detail {

constinit thread_local BlockLists blockLists;

void* NewBlock(size_t size) {
    if (kPlainBlocks || size == 0 || size > kMaxBlockSize) return ::operator new(size);
    // The whole size class, so that the block can serve any request of its list later.
    return ::operator new(((size + kBlockStep - 1) / kBlockStep) * kBlockStep);
}

void FreeOther(void* block) noexcept {
    ::operator delete(block);
}

}  // namespace rb::detail
