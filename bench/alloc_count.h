// Heap allocations per call of a benchmark's operation.
#pragma once

#include "tests/fixtures/alloc_tracker.h"

namespace vxbench {

const int kCountedRuns = 100;

// Allocations per call of run, over kCountedRuns calls outside the timed loop: the benchmark library
// allocates around its own loop, which would show here otherwise.
template <typename Run>
double AllocsPer(Run run, int runs = kCountedRuns) {
  vxtest::AllocCounts before = vxtest::Allocations();
  for (int i = 0; i < runs; ++i) run();
  return static_cast<double>(vxtest::Allocations().news - before.news) / runs;
}

}  // namespace vxbench
