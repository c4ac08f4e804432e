// When the program repaints the focus vessel's cockpit: as a display does, a number of times a wall-clock
// second whatever the time acceleration, so a fast run is not held back by its paints. What a run writes
// does not depend on it: the painters only read the vessel, and pictures and clicks get a paint of their
// own first.
#pragma once

#include "sim/program/sampled_clock.h"

namespace sim {

class FramePacer {
 public:
  // fps frames a wall-clock second; 0 for none at all.
  explicit FramePacer(double fps);

  // Call once a step: true when a frame is due. The first call is always due.
  bool Due();

 private:
  SampledClock::Clock::duration interval_;
  SampledClock clock_;
  SampledClock::Clock::time_point next_;
  bool on_;
};

}  // namespace sim
