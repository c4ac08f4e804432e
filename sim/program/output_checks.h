// Checks of the files a run will write, made before it starts so that a run that would destroy an
// input, mix two outputs into one file or fail at its end writes nothing at all.
#pragma once

#include <string>

#include "sim/program/cli.h"
#include "sim/program/flight_inputs.h"

namespace sim {

// False (exit status 2) with a message when a file is named twice among the outputs (--save, the
// script's saves, --trace, the recording's files, --summary-json, --junit, the report's page and trace) and the inputs
// (SCENARIO, --script, the replayed recording's files), or when an output's folder is missing. Saves may share a file with each other:
// the later one replaces the earlier, as the user asked.
bool CheckOutputs(const RunOptions& options, const FlightInputs& inputs, std::string* error);

}  // namespace sim
