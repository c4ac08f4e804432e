// The run's outcome for tools: the summary as JSON (--summary-json), in the shape docs/formats.md
// documents under "Summary JSON". The shape only grows; a change that breaks a reader raises "version".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/flight/run_options.h"

namespace sim {

class ExpectationChecker;
class Flight;

inline constexpr int kSummaryJsonVersion = 1;

struct InputDigest {
  std::string role;  // "scenario", "script", "recording scenario", "recording events", "recording inputs"
  std::string path;  // as named on the command line
  std::string sha256;
  std::uintmax_t bytes = 0;
};

// The files the run reads, each with its SHA-256; read before the flight, as the flight reads them.
// False with the reader's message for a file that cannot be read.
bool DigestInputs(const RunOptions& options, std::vector<InputDigest>* out, std::string* error);

// wall: seconds from reading the inputs to now; files: every file written, this one last.
std::string SummaryJson(const RunOptions& options, const std::vector<InputDigest>& inputs, Flight& flight,
                        const ExpectationChecker& checker, double wall, const std::vector<std::string>& files,
                        int status);

}  // namespace sim
