// The wall clock, read only on some calls: as many calls apart as take about a given stretch of wall
// time, counted as it goes. A loop whose turn takes a fifth of a microsecond then does not pay a clock
// read (tens of nanoseconds, more on some virtual machines and under Wine) on every turn.
#pragma once

#include <chrono>

namespace sim {

class SampledClock {
 public:
  using Clock = std::chrono::steady_clock;
  using NowFunction = Clock::time_point (*)();  // a test's own clock in place of the wall clock

  // resolution: about how much wall time may pass between two reads.
  explicit SampledClock(Clock::duration resolution, NowFunction now = &Clock::now);

  // True, with the time, on the calls that read the clock (the first call always does).
  // Inline: called every step, and all but one call in a stride only count down.
  bool Sample(Clock::time_point* now) { return --countdown_ > 0 ? false : Read(now); }
  // The calls' pace changed in a way the stride cannot see (the caller began waiting between calls):
  // the next call reads the clock and the stride is learnt again. Without it, a stride learnt at a fast
  // pace leaves the clock unread for minutes once the calls slow down.
  void Restart();

 private:
  bool Read(Clock::time_point* now);

  Clock::duration resolution_;
  NowFunction now_;
  Clock::time_point last_read_;
  long stride_ = 1;     // calls between two reads
  long countdown_ = 1;  // calls left until the next read
};

}  // namespace sim
