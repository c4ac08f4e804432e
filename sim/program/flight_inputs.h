// Everything a run reads before it starts, checked together so that bad input stops the run before
// anything is written.
#pragma once

#include <string>

#include "sim/files/recorder.h"
#include "sim/files/scenario_file.h"
#include "sim/files/script.h"
#include "sim/program/cli.h"

namespace sim {

struct FlightInputs {
  ScenarioFile scenario;  // from SCENARIO, or the recording's start state for a replay
  Script script;
  Recording recording;
  bool replay = false;
};

// Reads the scenario, the script and the recording the options name, and checks that every vessel
// they name exists. False with "FILE:LINE: message".
bool ReadFlightInputs(const RunOptions& options, FlightInputs* inputs, std::string* error);

}  // namespace sim
