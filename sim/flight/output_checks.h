// Checks of the files a run will write, made before it starts so that a run that would destroy an
// input, mix two outputs into one file or fail at its end writes nothing at all.
#pragma once

#include <string>
#include <vector>

#include "sim/flight/flight_inputs.h"
#include "sim/flight/run_options.h"

namespace sim {

// False (exit status 2) with a message when a file is named twice among the outputs (--save, the
// script's saves, --trace, the recording's files, --summary-json, --junit, the report's page and trace) and the inputs
// (SCENARIO, --script, the replayed recording's files), or when an output's folder is missing. Saves may share a file
// with each other: the later one replaces the earlier, as the user asked. Every output must also be one the run can
// write: not a folder, not a read-only file (as cp refuses one), in a folder it may write in, under a name the file
// system takes.
bool CheckOutputs(const RunOptions& options, const FlightInputs& inputs, std::string* error);

// After set-up, before the flight: false (exit status 2) when an output, the pictures and pipe frames
// among them, would replace a file the run has loaded (a class file, a module, a mesh, a texture),
// which would break this run or the next.
bool CheckOutputsSpareLoadedFiles(const RunOptions& options, const FlightInputs& inputs,
                                  const std::vector<std::string>& loaded, const std::vector<std::string>& vessel_names,
                                  std::string* error);

}  // namespace sim
