// Everything a run reads before it starts, checked together so that bad input stops the run before
// anything is written.
#pragma once

#include <string>

#include "sim/files/recorder.h"
#include "sim/files/scenario_file.h"
#include "sim/files/script.h"
#include "sim/flight/run_options.h"

namespace sim {

struct FlightInputs {
  ScenarioFile scenario;  // from SCENARIO, or the recording's start state for a replay
  Script script;
  Recording recording;
  bool replay = false;
};

// Reads the scenario, the script and the recording the options name, and checks that every vessel
// they name exists and that a replay would be the flight recorded (its step length; an interrupted
// recording only with --partial). The script's expectations are compiled by their judge
// (CompileExpectations). False with "FILE:LINE: message".
bool ReadFlightInputs(const RunOptions& options, FlightInputs* inputs, std::string* error);

// The options the flight is flown with: a replay takes the recorded step length, and an interrupted
// recording ends where it stopped.
RunOptions FlownOptions(const RunOptions& options, const FlightInputs& inputs);

// A time for messages: "4.52 s".
std::string FormatSeconds(double s);

}  // namespace sim
