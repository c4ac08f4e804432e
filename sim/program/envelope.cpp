/*
 * Picks the samples of a series worth drawing, in one pass that finds the lowest and highest of
 * each run.
 */
#include "sim/program/envelope.h"

namespace sim {

std::vector<std::size_t> EnvelopeIndices(const std::vector<double>& values, std::size_t runs) {
  const std::size_t n = values.size();
  std::vector<std::size_t> kept;
  if (runs == 0 || n <= 2 * runs + 2) {
    for (std::size_t i = 0; i < n; ++i) kept.push_back(i);
    return kept;
  }
  kept.push_back(0);
  // With n = 12 and runs = 2, the runs cover indices 1 to 5 and 6 to 10, so at most 6 indices are
  // kept.
  for (std::size_t r = 0; r < runs; ++r) {
    // Runs over the samples between the first and the last, which are kept anyway.
    const std::size_t begin = 1 + (n - 2) * r / runs, end = 1 + (n - 2) * (r + 1) / runs;
    if (begin >= end) continue;
    std::size_t low = begin, high = begin;
    for (std::size_t i = begin; i < end; ++i) {
      if (values[i] < values[low]) low = i;
      if (values[i] > values[high]) high = i;
    }
    kept.push_back(low < high ? low : high);
    // In a flat run both stay at begin, which is then kept once.
    if (low != high) kept.push_back(low < high ? high : low);
  }
  kept.push_back(n - 1);
  return kept;
}

}  // namespace sim
