// One run of the program: set-up from the scenario, the step loop, and the files it writes.
#pragma once

#include "sim/program/cli.h"

namespace sim {

extern const char kVersion[];

int Run(const RunOptions& options);

}  // namespace sim
