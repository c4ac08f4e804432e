// Thinning a long series for a plot without losing its extremes: the samples are cut into runs of
// equal length and each run keeps its lowest and its highest sample, so the line drawn through what is
// kept reaches every peak and every trough of the whole series.
#pragma once

#include <cstddef>
#include <vector>

namespace sim {

// Indices into `values`, rising, of the samples to draw: all of them when there are at most
// 2 * runs + 2, else the first, the last and each run's minimum and maximum (in the order they come).
std::vector<std::size_t> EnvelopeIndices(const std::vector<double>& values, std::size_t runs);

}  // namespace sim
