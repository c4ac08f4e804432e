/*
 * Serves large blocks from their own anonymous mapping, trimmed to a huge-page boundary, and the
 * rest from operator new. Nothing records which was used: freeing repeats the size test, so it
 * needs the byte count given at allocation.
 */
#include "sim/world/big_array.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace sim {
namespace {

#if defined(__SANITIZE_ADDRESS__)
const bool kMapped = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
const bool kMapped = false;
#else
const bool kMapped = true;
#endif
#else
const bool kMapped = true;
#endif

const std::size_t kHugePage = std::size_t{2} << 20;
const std::size_t kPage = 4096;

#if defined(__linux__)
bool MappedSize(std::size_t bytes) { return kMapped && bytes >= kHugePage; }
#endif

}  // namespace

void* AllocateBig(std::size_t bytes) {
#if defined(__linux__)
  if (MappedSize(bytes)) {
    // Over-mapped by one huge page so that the block can start on a huge-page boundary.
    const std::size_t span = bytes + kHugePage;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    auto start = reinterpret_cast<std::uintptr_t>(raw);
    // Rounds up to a multiple of 2 MB: for a 3 MB block mapped at 3 MB, the block starts at 4 MB
    // and 1 MB is cut off each end.
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) munmap(raw, aligned - start);
    // The kept end is rounded up to a whole page because munmap takes only page-aligned addresses.
    const std::uintptr_t end = start + span, kept_end = aligned + ((bytes + kPage - 1) & ~(kPage - 1));
    if (end > kept_end) munmap(reinterpret_cast<void*>(kept_end), end - kept_end);
    // Only advice: without transparent huge pages the block keeps ordinary pages.
    madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
  }
#endif
  return ::operator new(bytes);
}

void FreeBig(void* p, std::size_t bytes) {
#if defined(__linux__)
  if (MappedSize(bytes)) {
    // munmap also releases the partly used last page.
    munmap(p, bytes);
    return;
  }
#endif
  ::operator delete(p);
}

}  // namespace sim
