// Storage for a vessel and its parts apart from the heap: the vessel, its step state, tanks, thrusters,
// groups and animation components each in slabs of their own, and its lists in slabs by size class, one
// object after another in the order they were made. So a step over a firing fleet reads the parts in
// sequence instead of across the heap (their handles are the module's, so they cannot move into the
// fleet's arrays), with no heap block's overhead on each, and the module's own objects lie close together
// on the heap. Under a sanitizer each object is allocated on its own, so that a use after free is still
// caught. Used by the session's thread only.
#pragma once

#include <cstddef>
#include <vector>

#include "sim/memory/function_allocator.h"

namespace sim {

// Fixed-size slots carved from slabs one after another; freed slots are handed out again.
class SlabPool {
 public:
  explicit SlabPool(std::size_t object_size);
  ~SlabPool();
  SlabPool(const SlabPool&) = delete;
  SlabPool& operator=(const SlabPool&) = delete;

  // For a class's own operator new and (sized) delete: objects of another size go to the ordinary heap.
  void* Allocate(std::size_t size);
  void Free(void* p, std::size_t size);
  // False under a sanitizer, where every object comes from the heap on its own.
  static bool Pooling();

 private:
  std::size_t size_;  // of a slot: the object's, rounded up to its alignment
  struct Slab {
    void* start;
    std::size_t bytes;
  };
  std::vector<Slab> slabs_;
  void* free_ = nullptr;  // the latest freed slot, which holds the one freed before it
  char* next_ = nullptr;  // the next unused slot of the newest slab
  char* end_ = nullptr;
};

// Slots handed out and taken back by every pool since the process began, so that counting the heap's
// allocations (as the tests do) sees pooled blocks too. Blocks that bypass the pools are the heap's.
struct PoolCounts {
  std::size_t handed = 0;
  std::size_t returned = 0;
};
PoolCounts PartPoolCounts();

// The one pool of a kind, for its class's operator new; never destroyed, as objects may outlive it.
template <typename T>
SlabPool& PartPool() {
  static SlabPool* pool = new SlabPool(sizeof(T));
  return *pool;
}

// Blocks for the lists a vessel keeps (its thrusters, exhausts, groups, meshes, animations): a slab pool
// for each power of two from 16 bytes to 1 KB, bigger blocks from the heap. Kept apart from the heap so
// that what the vessel's module allocates for it lies close together, not between the host's lists.
void* AllocatePartBytes(std::size_t bytes);
void FreePartBytes(void* p, std::size_t bytes);

template <typename T>
using PartVector = std::vector<T, FunctionAllocator<T, AllocatePartBytes, FreePartBytes>>;

}  // namespace sim
