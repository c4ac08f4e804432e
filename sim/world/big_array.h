// Storage for the fleet's arrays: a plain vector's, except that a block of 2 MB or more is mapped on its
// own and offered huge pages where the system has them (fewer TLB misses on a pass over 100,000
// vessels). Elsewhere, and under a sanitizer, the ordinary heap.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "sim/world/function_allocator.h"

namespace sim {

// A block mapped on its own, apart from the heap, where the system maps memory (Linux) and the build has
// no sanitizer; elsewhere from the heap. huge: started on a huge-page boundary and offered huge pages.
void* AllocateMapped(std::size_t bytes, bool huge);
void FreeMapped(void* p, std::size_t bytes);

void* AllocateBig(std::size_t bytes);
void FreeBig(void* p, std::size_t bytes);

template <typename T>
using BigVector = std::vector<T, FunctionAllocator<T, AllocateBig, FreeBig>>;

}  // namespace sim
