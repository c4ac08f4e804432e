#include "sim/world/part_pool.h"

#include <new>

namespace sim {
namespace {

#if defined(__SANITIZE_ADDRESS__)
const bool kPooling = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
const bool kPooling = false;
#else
const bool kPooling = true;
#endif
#else
const bool kPooling = true;
#endif

const std::size_t kSlabObjects = 1024;
const std::size_t kAlign = alignof(std::max_align_t);

}  // namespace

SlabPool::SlabPool(std::size_t object_size) : size_((object_size + kAlign - 1) / kAlign * kAlign) {}

SlabPool::~SlabPool() {
  for (void* slab : slabs_) ::operator delete(slab);
}

void* SlabPool::Allocate(std::size_t size) {
  // A derived class bigger than the slot, or no pooling: the ordinary heap.
  if (!kPooling || size > size_) return ::operator new(size);
  if (free_) {
    void* p = free_;
    free_ = *static_cast<void**>(p);
    return p;
  }
  if (next_ == end_) {
    slabs_.reserve(slabs_.size() + 1);
    char* slab = static_cast<char*>(::operator new(size_* kSlabObjects));
    slabs_.push_back(slab);
    next_ = slab;
    end_ = slab + size_ * kSlabObjects;
  }
  void* p = next_;
  next_ += size_;
  return p;
}

void SlabPool::Free(void* p, std::size_t size) {
  if (!p) return;
  if (!kPooling || size > size_) return ::operator delete(p);
  // The freed slot holds the link to the one freed before it: freeing never allocates.
  *static_cast<void**>(p) = free_;
  free_ = p;
}

}  // namespace sim
