// Storage for the fleet's arrays: a plain vector's, except that a block of 2 MB or more is mapped on its
// own and offered huge pages where the system has them (fewer TLB misses on a pass over 100,000
// vessels). Elsewhere, and under a sanitizer, the ordinary heap.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace sim {

void* AllocateBig(std::size_t bytes);
void FreeBig(void* p, std::size_t bytes);

template <typename T>
struct BigAllocator {
  using value_type = T;
  BigAllocator() = default;
  template <typename U>
  BigAllocator(const BigAllocator<U>&) {}
  // NOLINTBEGIN(bugprone-sizeof-expression): T may be a pointer, and its size is the element's
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateBig(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { FreeBig(p, n * sizeof(T)); }
  // NOLINTEND(bugprone-sizeof-expression)
  template <typename U>
  bool operator==(const BigAllocator<U>&) const {
    return true;
  }
  template <typename U>
  bool operator!=(const BigAllocator<U>&) const {
    return false;
  }
};

template <typename T>
using BigVector = std::vector<T, BigAllocator<T>>;

}  // namespace sim
