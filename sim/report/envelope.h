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

namespace sim {

// The same thinning done while a series is collected, in bounded memory: samples are gathered in runs
// and each run keeps its lowest and its highest sample; when the runs fill `capacity`, neighbours are
// joined and runs from then on are twice as long. The first and the last sample are always kept. A sample
// that is not finite keeps no value: its run is drawn with a gap.
class SeriesEnvelope {
 public:
  // capacity: runs kept at most, an even number of 2 or more. Reserves all it needs now: Add allocates
  // nothing.
  explicit SeriesEnvelope(std::size_t capacity = 600);

  void Add(double t, double y);
  std::size_t samples() const { return samples_; }

  // The points kept, in time order; a point with a NaN value marks a gap in the line.
  std::vector<std::pair<double, double>> Points() const;

 private:
  struct Run {
    double t_low = 0, low = 0, t_high = 0, high = 0;
    bool any = false;  // holds a finite sample
    bool gap = false;  // holds a sample that is not finite
    double t_gap = 0;  // the first such sample's time
  };
  static void Join(Run* into, const Run& next);

  std::size_t capacity_;
  std::size_t width_ = 1;  // samples a run
  std::vector<Run> runs_;
  Run current_;
  std::size_t in_current_ = 0;
  std::size_t samples_ = 0;
  std::pair<double, double> first_{}, last_{};
};

}  // namespace sim
