// Asking for memory ahead of its use. A pass over a fleet that has outgrown the caches otherwise waits
// for memory at every vessel; asked for a few vessels ahead, many lines are on their way at once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sim {

// How many vessels ahead a pass asks for a vessel's own lines; what they point to is asked for when
// they have arrived, at half and a quarter of this distance.
const std::size_t kPrefetchAhead = 8;
// A fleet smaller than this stays in the caches from one step to the next: nothing to ask for.
const std::size_t kPrefetchFleet = 512;

// Every cache line of the bytes [p, p + bytes). Harmless for any address, null included. Always
// inlined, and so must be whatever calls it: GCC 12 finds a call whose only effect is a prefetch to have
// none and drops it (its mod/ref analysis does not count a prefetch as a read).
[[gnu::always_inline]] inline void Prefetch(const void* p, std::size_t bytes = 1) {
  const std::uintptr_t line = 64;
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(p) + bytes;
  for (std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p) & ~(line - 1); at < end; at += line) {
    __builtin_prefetch(reinterpret_cast<const void*>(at));
  }
}

}  // namespace sim
