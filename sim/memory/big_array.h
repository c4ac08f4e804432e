// Storage for the fleet's arrays: a plain vector's, except that a block of 2 MB or more is mapped on its
// own and offered huge pages where the system has them (fewer TLB misses on a pass over 100,000
// vessels). Elsewhere, and under a sanitizer, the ordinary heap.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "sim/memory/function_allocator.h"

namespace sim {

// A block of `bytes`: from `mapped_from` bytes on, mapped on its own, apart from the heap, where the system
// maps memory (Linux) and the build has no sanitizer; smaller, or elsewhere, from the heap. huge: a mapped
// block starts on a huge-page boundary and is offered huge pages. Freed with the same `mapped_from`.
void* AllocateBlock(std::size_t bytes, std::size_t mapped_from, bool huge);
void FreeBlock(void* p, std::size_t bytes, std::size_t mapped_from);

// The fleet's arrays: mapped, with huge pages, from 2 MB.
void* AllocateBig(std::size_t bytes);
void FreeBig(void* p, std::size_t bytes);

template <typename T>
using BigVector = std::vector<T, FunctionAllocator<T, AllocateBig, FreeBig>>;

}  // namespace sim
