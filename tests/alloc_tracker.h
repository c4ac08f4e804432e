// Counts heap allocations and remembers freed addresses, through a replaced global operator new and
// delete in the test program that includes alloc_tracker.cpp.
#pragma once

#include <cstddef>

namespace vxtest {

struct AllocCounts {
  std::size_t news = 0;
  std::size_t deletes = 0;
};

AllocCounts Allocations();
// True when the address has been handed to operator delete since Track() began.
bool WasFreed(const void* p);
// Starts remembering freed addresses (up to a fixed number) and clears the earlier ones.
void TrackFrees();

}  // namespace vxtest
