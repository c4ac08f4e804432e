// The one owner of cockpit painting. It repaints the focus vessel's cockpit as a display does, a number
// of times a wall-clock second whatever the time acceleration, so a fast run is not held back by its
// paints; and it paints at once before a click and before pictures, so both meet a current cockpit.
// What a run writes does not depend on its rate: the painters only read the vessel.
#pragma once

#include "sim/flight/sampled_clock.h"
#include "sim/flight/step_observer.h"

namespace sim {

class CockpitHost;

class FramePacer : public StepObserver {
 public:
  // fps frames a wall-clock second, 0 for none but those asked for; cockpit may be null (nothing painted,
  // frames still counted).
  FramePacer(double fps, CockpitHost* cockpit, SampledClock::NowFunction now = &SampledClock::Clock::now);

  // Paints when a frame is due.
  bool AfterStep(const StepSnapshot& snapshot, std::string* error) override;
  // A paint now, whatever the rate: before a click, before pictures.
  void PaintNow();

  // Call once a step: true when a frame is due. The first call is always due. Inline, as at warp max a
  // step is a few tens of nanoseconds and all but one call in a stride only count down.
  bool Due() {
    SampledClock::Clock::time_point now;
    return on_ && clock_.Sample(&now) && !(now < next_) && Next(now);
  }
  bool WatchesSteps() const override { return on_; }
  // The steps are being held back by someone else's clock (a live flight waiting for the wall clock):
  // the pace learnt while they ran free no longer holds.
  void Slowed() { clock_.Restart(); }
  long frames() const { return frames_; }  // paints so far, due or asked for

 private:
  // Due at now: the next frame's time moves on (true).
  bool Next(SampledClock::Clock::time_point now);

  CockpitHost* cockpit_;
  SampledClock::Clock::duration interval_;
  SampledClock clock_;
  SampledClock::Clock::time_point next_;
  bool on_;
  long frames_ = 0;
};

}  // namespace sim
