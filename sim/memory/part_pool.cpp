#include "sim/memory/part_pool.h"

#include <algorithm>
#include <new>

#include "sim/memory/big_array.h"
#include "sim/memory/sanitizer.h"

namespace sim {
namespace {

const bool kPooling = !kAddressSanitizer;
const std::size_t kAlign = alignof(std::max_align_t);
PoolCounts counts;
// Slabs double from 4 KB to 1 MB, so that a small fleet holds little; from 64 KB on they are mapped on
// their own, so that the heap between the module's objects holds none of them.
const std::size_t kFirstSlab = 4096;
const std::size_t kLastSlab = std::size_t{1} << 20;
const std::size_t kMappedSlab = std::size_t{64} << 10;

// The pools of the vessels' lists, one for each power of two from 16 bytes to 1 KB.
const std::size_t kSmallestClass = 16;
const std::size_t kClasses = 7;

std::size_t ClassOf(std::size_t bytes) {
  std::size_t c = 0;
  while ((kSmallestClass << c) < bytes) ++c;
  return c;
}

SlabPool& ClassPool(std::size_t c) {
  static SlabPool* pools[kClasses] = {};
  if (!pools[c]) pools[c] = new SlabPool(kSmallestClass << c);
  return *pools[c];
}

}  // namespace

SlabPool::SlabPool(std::size_t object_size) : size_((object_size + kAlign - 1) / kAlign * kAlign) {}

SlabPool::~SlabPool() {
  for (const Slab& slab : slabs_) FreeBlock(slab.start, slab.bytes, kMappedSlab);
}

bool SlabPool::Pooling() { return kPooling; }

PoolCounts PartPoolCounts() { return counts; }

void* SlabPool::Allocate(std::size_t size) {
  // A derived class bigger than the slot, or no pooling: the ordinary heap.
  if (!kPooling || size > size_) return ::operator new(size);
  ++counts.handed;
  if (free_) {
    void* p = free_;
    free_ = *static_cast<void**>(p);
    return p;
  }
  if (next_ == end_) {
    const std::size_t doubled = slabs_.empty() ? kFirstSlab : slabs_.back().bytes * 2;
    const std::size_t objects = std::max<std::size_t>(1, std::min(doubled, kLastSlab) / size_);
    const std::size_t bytes = objects * size_;
    slabs_.reserve(slabs_.size() + 1);
    char* slab = static_cast<char*>(AllocateBlock(bytes, kMappedSlab, false));
    slabs_.push_back({slab, bytes});
    next_ = slab;
    end_ = slab + bytes;
  }
  void* p = next_;
  next_ += size_;
  return p;
}

void SlabPool::Free(void* p, std::size_t size) {
  if (!p) return;
  if (!kPooling || size > size_) return ::operator delete(p);
  ++counts.returned;
  // The freed slot holds the link to the one freed before it: freeing never allocates.
  *static_cast<void**>(p) = free_;
  free_ = p;
}

void* AllocatePartBytes(std::size_t bytes) {
  const std::size_t c = ClassOf(bytes);
  if (c >= kClasses) return ::operator new(bytes);
  return ClassPool(c).Allocate(bytes);
}

void FreePartBytes(void* p, std::size_t bytes) {
  const std::size_t c = ClassOf(bytes);
  if (c >= kClasses) return ::operator delete(p);
  ClassPool(c).Free(p, bytes);
}

}  // namespace sim
