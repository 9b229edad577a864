/*
 * Recycles blocks through per-thread free lists, one per size class. Both calls derive the class
 * from the size alone, so Free must get the size that Allocate got.
 */
#include "engine/frame_pool.hpp"

#include <new>

namespace engine {

namespace {

// 64-byte size classes up to 4 KiB; larger frames (rare) go straight to the heap.
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;

struct FreeBlock {
  FreeBlock* next;
};

struct ThreadPool {
  FreeBlock* heads[kClasses] = {};
  ~ThreadPool() {
    for (FreeBlock*& head : heads) {
      while (head) {
        FreeBlock* next = head->next;
        ::operator delete(head);
        head = next;
      }
    }
  }
};

thread_local ThreadPool t_pool;

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule; }

}  // namespace

void* FramePool::Allocate(std::size_t size) {
  std::size_t cls = ClassOf(size);
  // 4032 bytes is class 63, the last one pooled; 4033 gives 64 and uses the heap.
  if (cls >= kClasses) return ::operator new(size);
  if (FreeBlock* block = t_pool.heads[cls]) {
    t_pool.heads[cls] = block->next;
    return block;
  }
  // Takes the full class size because any request of that class may reuse the block: 100 bytes
  // gets 128.
  return ::operator new(cls * kGranule);
}

void FramePool::Free(void* block, std::size_t size) {
  std::size_t cls = ClassOf(size);
  if (cls >= kClasses) {
    ::operator delete(block);
    return;
  }
  auto* free_block = static_cast<FreeBlock*>(block);
  free_block->next = t_pool.heads[cls];
  t_pool.heads[cls] = free_block;
}

}  // namespace engine
