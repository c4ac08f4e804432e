// A standard allocator over a pair of functions, for containers whose blocks come from a store of
// their own (big_array.h, part_pool.h).
#pragma once

#include <cstddef>

namespace sim {

template <typename T, void* (*Allocate)(std::size_t), void (*Free)(void*, std::size_t)>
struct FunctionAllocator {
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = FunctionAllocator<U, Allocate, Free>;
  };
  FunctionAllocator() = default;
  template <typename U>
  FunctionAllocator(const FunctionAllocator<U, Allocate, Free>&) {}  // NOLINT(google-explicit-constructor)
  // NOLINTBEGIN(bugprone-sizeof-expression): T may be a pointer, and its size is the element's
  T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { Free(p, n * sizeof(T)); }
  // NOLINTEND(bugprone-sizeof-expression)
  template <typename U>
  bool operator==(const FunctionAllocator<U, Allocate, Free>&) const {
    return true;
  }
  template <typename U>
  bool operator!=(const FunctionAllocator<U, Allocate, Free>&) const {
    return false;
  }
};

}  // namespace sim
