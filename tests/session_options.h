// The host options of test and benchmark programs.
#pragma once

#include "sim/simulation.h"

namespace vxtest {

// Options for a quiet session that finds data/ and Modules/ beside the program, as veltrix-sim does.
sim::SimulationOptions TestOptions();

}  // namespace vxtest
