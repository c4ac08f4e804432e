#include "sim/flight/frame_pacer.h"

#include "sim/cockpit/cockpit_host.h"

namespace sim {
namespace {

using Clock = SampledClock::Clock;

Clock::duration Interval(double fps) {
  return fps > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps))
                 : Clock::duration::zero();
}

}  // namespace

// The clock is read about eight times a frame, so a frame comes at most an eighth of an interval late.
FramePacer::FramePacer(double fps, CockpitHost* cockpit, SampledClock::NowFunction now)
    : cockpit_(cockpit), interval_(Interval(fps)), clock_(interval_ / 8, now), on_(fps > 0) {}

bool FramePacer::Next(Clock::time_point now) {
  // On a grid of intervals, so a frame found a little late does not make the next one later too; a
  // frame missed altogether is not caught up.
  next_ += interval_;
  if (next_ <= now) next_ = now + interval_;
  return true;
}

bool FramePacer::AfterStep(const StepSnapshot&, std::string*) {
  if (Due()) PaintNow();
  return true;
}

void FramePacer::PaintNow() {
  ++frames_;
  if (cockpit_) cockpit_->Frame();
}

}  // namespace sim
