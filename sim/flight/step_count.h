// How many steps a run takes, and the limits that keep a run finite in time and in its numbers.
#pragma once

#include <string>

namespace sim {

// Beyond this a run's simulation time, and with it every position, is no longer worth flying.
constexpr double kMaxUntilSeconds = 1e9;
// Steps of one run: at the default step length 23 days of simulation time.
constexpr long kMaxSteps = 100000000;

// The steps from 0 to until at dt, the last one ending at until: cut short, or a few ulps longer when
// the whole steps fall a rounding error short of it (at least one whenever until is above 0, however
// short); false with a message naming
// both values when until is above kMaxUntilSeconds or the steps would be more than kMaxSteps.
bool CountSteps(double until, double dt, long* steps, std::string* error);

}  // namespace sim
