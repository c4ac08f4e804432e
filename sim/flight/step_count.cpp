#include "sim/flight/step_count.h"

#include <cmath>
#include <cstdio>

namespace sim {
namespace {

// A step's end as the flight takes it, a double: on x87 the product would otherwise keep more bits
// and compare otherwise.
double StepEnd(long i, double dt) {
  volatile double end = static_cast<double>(i) * dt;
  return end;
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
  // The fewest steps whose last end, min(steps * dt, until) as the flight takes it, is until: every
  // step has a length, and any time beyond a whole number of steps, however short, is flown.
  long n = until > 0 ? static_cast<long>(std::ceil(quotient)) : 0;
  while (n > 1 && StepEnd(n - 1, dt) >= until) --n;
  while (until > 0 && StepEnd(n, dt) < until) ++n;
  *steps = n;
  return true;
}

}  // namespace sim
