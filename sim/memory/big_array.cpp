/*
 * Hands out blocks either mapped on their own or from the heap, by size against mapped_from.
 * Nothing records the choice: FreeBlock repeats the test, so it needs the same bytes and
 * mapped_from as the allocation.
 */
#include "sim/memory/big_array.h"

#include <cstdint>

#include "sim/memory/sanitizer.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace sim {
namespace {

const std::size_t kHugePage = std::size_t{2} << 20;
const std::size_t kPage = 4096;

#if defined(__linux__)
const bool kMapped = !kAddressSanitizer;
#else
const bool kMapped = false;
#endif

}  // namespace

void* AllocateBlock(std::size_t bytes, std::size_t mapped_from, bool huge) {
#if defined(__linux__)
  if (kMapped && bytes >= mapped_from) {
    // Over-mapped by one huge page so that a huge block can start on a huge-page boundary.
    const std::size_t span = huge ? bytes + kHugePage : bytes;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    if (!huge) return raw;
    auto start = reinterpret_cast<std::uintptr_t>(raw);
    // Rounds up to a multiple of 2 MB: a start at 5 MB becomes 6 MB, and the 1 MB before it is
    // unmapped.
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) munmap(raw, aligned - start);
    // The end kept is rounded up to a whole page: 2 MB and 1 byte keep 2 MB and 4096 bytes.
    const std::uintptr_t end = start + span, kept_end = aligned + ((bytes + kPage - 1) & ~(kPage - 1));
    if (end > kept_end) munmap(reinterpret_cast<void*>(kept_end), end - kept_end);
    // Only advice: without transparent huge pages the block keeps ordinary pages.
    madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
  }
#else
  (void)mapped_from, (void)huge;
#endif
  return ::operator new(bytes);
}

void FreeBlock(void* p, std::size_t bytes, std::size_t mapped_from) {
#if defined(__linux__)
  if (kMapped && bytes >= mapped_from) {
    // munmap takes whole pages, so the rounded tail goes too.
    munmap(p, bytes);
    return;
  }
#endif
  (void)bytes, (void)mapped_from;
  ::operator delete(p);
}

void* AllocateBig(std::size_t bytes) { return AllocateBlock(bytes, kHugePage, true); }

void FreeBig(void* p, std::size_t bytes) { FreeBlock(p, bytes, kHugePage); }

}  // namespace sim
