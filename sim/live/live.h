// `veltrix-sim live`: the flight served to a browser page on the loopback address, flown in real time x
// warp until Ctrl+C, operated from the page. A reset from the page flies the scenario again.
#pragma once

#include "sim/flight/run_options.h"
#include "sim/live/live_commands.h"

namespace sim {

constexpr double kLiveFps = 30;  // frames a second to the page unless --fps says otherwise

int Live(const RunOptions& options);

}  // namespace sim
