#include "sim/flight/step_count.h"

#include <cmath>
#include <cstdio>

namespace sim {
namespace {

// Whether the end of step i, i * dt, reaches until. An end a few ulps short of it is until: 3 * 0.3 is
// 0.8999999999999999, and a fourth step of 1.1e-16 s would only add a sliver of a row to the trace.
// Four ulps take in the rounding of dt, of until and of the product.
bool Reaches(long i, double dt, double until) {
  const double end = static_cast<double>(i) * dt;
  return end >= until || until - end <= 4 * (std::nextafter(until, HUGE_VAL) - until);
}

}  // namespace

bool CountSteps(double until, double dt, long* steps, std::string* error) {
  char message[200];
  if (!(until <= kMaxUntilSeconds)) {
    std::snprintf(message, sizeof message, "--until %g is more than the %g s a run may last (with --dt %g)", until,
                  kMaxUntilSeconds, dt);
    *error = message;
    return false;
  }
  // Compared as a double first: the quotient may be far beyond any integer type.
  const double quotient = until / dt;
  if (!(quotient <= static_cast<double>(kMaxSteps))) {
    std::snprintf(message, sizeof message, "--until %g with --dt %g makes %.3g steps, more than the %ld a run may take",
                  until, dt, quotient, kMaxSteps);
    *error = message;
    return false;
  }
  // The fewest steps whose last one reaches until: every step has a length, and any time beyond a whole
  // number of steps, more than a rounding error, is flown.
  long n = until > 0 ? static_cast<long>(std::ceil(quotient)) : 0;
  while (n > 1 && Reaches(n - 1, dt, until)) --n;
  while (until > 0 && !Reaches(n, dt, until)) ++n;
  *steps = n;
  return true;
}

}  // namespace sim
