// One run of the program: set-up from the scenario, the step loop, and the files it writes.
#pragma once

#include "sim/flight/run_options.h"

namespace sim {

int Run(const RunOptions& options);

}  // namespace sim
