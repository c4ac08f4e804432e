#include "sim/flight/sampled_clock.h"

namespace sim {
namespace {
const long kMaxStride = 1 << 16;
}  // namespace

SampledClock::SampledClock(Clock::duration resolution, NowFunction now) : resolution_(resolution), now_(now) {}

bool SampledClock::Read(Clock::time_point* now) {
  *now = now_();
  if (last_read_ != Clock::time_point()) {
    // The calls that fit in the resolution at the pace of the last stretch; at most doubled at a time,
    // so one fast stretch after slow ones does not leave the clock unread for long.
    const auto elapsed = *now - last_read_;
    long fit = elapsed.count() > 0 ? static_cast<long>(resolution_ / (elapsed / stride_ + Clock::duration(1)))
                                   : 2 * stride_;
    if (fit > 2 * stride_) fit = 2 * stride_;
    stride_ = fit < 1 ? 1 : (fit > kMaxStride ? kMaxStride : fit);
  }
  last_read_ = *now;
  countdown_ = stride_;
  return true;
}

void SampledClock::Restart() {
  stride_ = 1;
  countdown_ = 1;
  last_read_ = Clock::time_point();
}

}  // namespace sim
