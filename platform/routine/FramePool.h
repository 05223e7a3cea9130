#pragma once
// Storage for routine coroutine frames: every frame of a routine is allocated here instead of the
// heap, so that starting and ending routines (several on each touch and move) allocates nothing once
// the pool has grown to the most frames alive at once. Frames are rounded up to size classes of 64
// bytes; each class keeps a free list of the blocks it gave back. Frames above the largest class go
// to the heap. The pool's memory stays for the life of the process. In the sanitizer build a free
// block is poisoned, so that a frame used after it was destroyed is still reported.
#include <cstddef>

namespace rb::detail {

void* AllocateFrame(std::size_t size);
void FreeFrame(void* frame, std::size_t size) noexcept;

}  // namespace rb::detail
