// A progress bar on standard error for long runs: shown only when standard error is a terminal and
// the run has taken more than a second, redrawn at most ten times a second, with the speed so far
// (x real time) and an estimate of the wall time left, as wide as the terminal.
#pragma once

#include <chrono>
#include <string>

#include "sim/flight/sampled_clock.h"

namespace sim {

class ProgressBar {
 public:
  // enabled false (--quiet) keeps it silent whatever standard error is.
  explicit ProgressBar(bool enabled);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // done of total simulated seconds; cheap enough to call every step.
  void Update(double done, double total);
  // Clears the bar, if one was drawn.
  void Finish();
  // Whether Update may draw at all (not --quiet, standard error a terminal).
  bool enabled() const { return enabled_; }

 private:
  bool enabled_;
  bool drawn_ = false;
  SampledClock clock_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_draw_;
  int width_ = 0;  // of the line drawn last
};

// The bar's line after elapsed wall seconds, without the leading carriage return, in fewer than columns
// characters: the bar narrows (to 10 cells) before the line is cut.
std::string ProgressLine(double done, double total, double elapsed, int columns);

bool StandardErrorIsTerminal();
// Standard error's terminal width; COLUMNS, or 80, when it cannot be asked.
int TerminalColumns();

}  // namespace sim

#include "sim/flight/step_observer.h"

namespace sim {

// The progress bar as the flight's last step observer.
class ProgressObserver : public StepObserver {
 public:
  ProgressObserver(bool enabled, double until) : bar_(enabled), until_(until) {}
  bool AfterStep(const StepSnapshot& snapshot, std::string*) override {
    bar_.Update(snapshot.time(), until_);
    return true;
  }
  bool WatchesSteps() const override { return bar_.enabled(); }
  bool Finish(bool, std::string*) override {
    bar_.Finish();
    return true;
  }

 private:
  ProgressBar bar_;
  double until_;
};

}  // namespace sim
