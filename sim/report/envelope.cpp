/*
 * Thins long series to their extremes in two ways. EnvelopeIndices takes a finished vector and
 * returns positions in it. SeriesEnvelope takes samples one at a time: Add folds each into
 * current_, moves a full run to runs_ and halves runs_ when it reaches capacity_. Points reads the
 * finished runs, the unfinished one and the two end samples, and changes nothing.
 */
#include "sim/report/envelope.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sim {

std::vector<std::size_t> EnvelopeIndices(const std::vector<double>& values, std::size_t runs) {
  const std::size_t n = values.size();
  std::vector<std::size_t> kept;
  if (runs == 0 || n <= 2 * runs + 2) {
    for (std::size_t i = 0; i < n; ++i) kept.push_back(i);
    return kept;
  }
  kept.push_back(0);
  // Each run ends where the next begins, so no inner sample is skipped or taken twice: 10 values
  // in 3 runs give [1,3), [3,6) and [6,9).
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
    if (low != high) kept.push_back(low < high ? high : low);
  }
  kept.push_back(n - 1);
  return kept;
}

}  // namespace sim

namespace sim {

// Rounded up to an even number, so that joining in pairs leaves no run over: 5 becomes 6.
SeriesEnvelope::SeriesEnvelope(std::size_t capacity) : capacity_(capacity < 2 ? 2 : capacity + capacity % 2) {
  runs_.reserve(capacity_);
}

void SeriesEnvelope::Join(Run* into, const Run& next) {
  // The flag is set after both comparisons, so a first finite value fills low and high alike. On a
  // tie the earlier sample stays.
  if (next.any) {
    if (!into->any || next.low < into->low) into->low = next.low, into->t_low = next.t_low;
    if (!into->any || next.high > into->high) into->high = next.high, into->t_high = next.t_high;
    into->any = true;
  }
  if (next.gap && !into->gap) into->gap = true, into->t_gap = next.t_gap;
}

void SeriesEnvelope::Add(double t, double y) {
  if (samples_++ == 0) first_ = {t, y};
  last_ = {t, y};
  Run sample;
  if (std::isfinite(y)) {
    sample.t_low = sample.t_high = t, sample.low = sample.high = y, sample.any = true;
  } else {
    sample.gap = true, sample.t_gap = t;
  }
  Join(&current_, sample);
  if (++in_current_ < width_) return;
  runs_.push_back(current_);
  current_ = Run();
  in_current_ = 0;
  if (runs_.size() < capacity_) return;
  // Joined in place, as i never passes 2 * i. With capacity 4, the fourth sample leaves two runs
  // of two samples and width_ becomes 2.
  for (std::size_t i = 0; i < runs_.size() / 2; ++i) {
    Run joined = runs_[2 * i];
    Join(&joined, runs_[2 * i + 1]);
    runs_[i] = joined;
  }
  runs_.resize(runs_.size() / 2);
  width_ *= 2;
}

std::vector<std::pair<double, double>> SeriesEnvelope::Points() const {
  std::vector<std::pair<double, double>> points;
  if (samples_ == 0) return points;
  const double gap = std::numeric_limits<double>::quiet_NaN();
  auto put = [&](double t, double y) {
    // An end sample may also be the extreme of the run next to it; it is drawn once.
    if (!points.empty() && points.back().first == t && (points.back().second == y)) return;
    points.emplace_back(t, std::isfinite(y) ? y : gap);
  };
  auto put_run = [&](const Run& run) {
    // The gap where it came among the run's two values, so the line breaks near where the values did.
    std::pair<double, double> kept[3];
    int n = 0;
    if (run.any) {
      kept[n++] = {run.t_low, run.low};
      if (run.t_high != run.t_low) kept[n++] = {run.t_high, run.high};
    }
    if (run.gap) kept[n++] = {run.t_gap, gap};
    std::sort(kept, kept + n, [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 0; i < n; ++i) {
      if (std::isnan(kept[i].second)) {
        points.emplace_back(kept[i]);
      } else {
        put(kept[i].first, kept[i].second);
      }
    }
  };
  put(first_.first, first_.second);
  for (const Run& run : runs_) put_run(run);
  if (in_current_ > 0) put_run(current_);
  put(last_.first, last_.second);
  return points;
}

}  // namespace sim
