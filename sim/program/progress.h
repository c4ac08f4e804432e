// A progress bar on standard error for long runs: shown only when standard error is a terminal and
// the run has taken more than a second, redrawn at most ten times a second.
#pragma once

#include <chrono>

namespace sim {

class ProgressBar {
 public:
  // enabled false (--quiet) keeps it silent whatever standard error is.
  explicit ProgressBar(bool enabled);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // done of total simulated seconds.
  void Update(double done, double total);
  // Clears the bar, if one was drawn.
  void Finish();

 private:
  bool enabled_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_draw_;
};

bool StandardErrorIsTerminal();

}  // namespace sim
