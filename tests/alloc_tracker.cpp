/*
 * Replaces the global new and delete with malloc and free plus counters that Allocations reads.
 * The array and sized forms forward to the plain ones, so one call counts once. Non-null deletes
 * are counted from the start, but their addresses are stored only after TrackFrees.
 */
#include "tests/alloc_tracker.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace vxtest {
namespace {
std::atomic<std::size_t> news{0};
std::atomic<std::size_t> deletes{0};
const std::size_t kFreedSlots = 4096;
const void* freed[kFreedSlots];
std::atomic<std::size_t> freed_count{0};
std::atomic<bool> tracking{false};

void NoteFree(void* p) {
  if (!p) return;
  ++deletes;
  if (!tracking) return;
  // The count keeps rising past 4096 while the store stops there, which is why WasFreed bounds its
  // loop by both.
  std::size_t slot = freed_count++;
  if (slot < kFreedSlots) freed[slot] = p;
}
}  // namespace

AllocCounts Allocations() { return AllocCounts{news.load(), deletes.load()}; }

// An address that malloc hands out again still reads as freed.
bool WasFreed(const void* p) {
  std::size_t n = freed_count.load();
  for (std::size_t i = 0; i < n && i < kFreedSlots; ++i) {
    if (freed[i] == p) return true;
  }
  return false;
}

void TrackFrees() {
  freed_count = 0;
  tracking = true;
}

}  // namespace vxtest

void* operator new(std::size_t size) {
  ++vxtest::news;
  // malloc(0) may return null, which would look like exhaustion, so a zero size asks for one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++vxtest::news;
  return std::malloc(size ? size : 1);
}

void* operator new[](std::size_t size) { return operator new(size); }

void operator delete(void* p) noexcept {
  vxtest::NoteFree(p);
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
