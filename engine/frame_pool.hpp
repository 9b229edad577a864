// FramePool: the allocator routine frames come from. Blocks are kept on per-size free lists of the
// calling thread, so starting and finishing routines allocates nothing once the pool is warm. Each
// World lives on one thread, and so do its routines, so a block is always freed where it was made.
#pragma once

#include <cstddef>

namespace engine {

class FramePool {
 public:
  // A block of at least `size` bytes, aligned for any scalar type.
  static void* Allocate(std::size_t size);
  // Returns a block from Allocate; `size` is the size it was asked for.
  static void Free(void* block, std::size_t size);
};

}  // namespace engine
