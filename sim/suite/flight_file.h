// The flights of a suite: a scenario with its script beside it (demo.scn and demo.inp), or a flight
// file (NAME.flight) that names the scenario, the script and the options the flight needs. The format
// is in docs/formats.md ("Flight files").
#pragma once

#include <map>
#include <string>
#include <vector>

#include "sim/judge/diff.h"

namespace sim {

struct SuiteFlight {
  std::string name;          // the flight file or scenario as found, without its extension: flights/demo
  std::string source;        // the file it was found by: the flight file, or the scenario
  std::string scenario;      // absolute
  std::string script;        // absolute; empty for none
  std::string script_shown;  // the script as found (flights/demo.inp), for messages
  double until = 10;
  std::vector<double> dts;  // empty: the program's default step
  std::string modules, data;
  double fps = 0;  // 0: the program's default
  bool no_frames = false;
  double timeout = 0;  // 0: the suite's --timeout
  // Step lengths compared: a tolerance per column, and one for the others (exact when not given).
  std::map<std::string, Tolerance> tolerances;
  Tolerance default_tolerance;
};

// Reads a flight file; false with "FILE:LINE: what is wrong" (exit status 2).
bool ReadFlightFile(const std::string& path, SuiteFlight* out, std::string* error);

// "0.005,0.02,0.05": positive finite step lengths, each at most once; false with a message naming text.
bool ParseStepLengths(const std::string& text, std::vector<double>* out, std::string* error);

}  // namespace sim
