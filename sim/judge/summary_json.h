// The run's outcome for tools: the summary as JSON (--summary-json), in the shape docs/formats.md
// documents under "Summary JSON". The shape only grows; a change that breaks a reader raises "version".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/flight/run_options.h"
#include "sim/judge/outcome_stream.h"

namespace sim {

class ExpectationChecker;
class Flight;

// 2: an expectation's actual value of a number column is a number (a pump state's, with actual_name).
inline constexpr int kSummaryJsonVersion = 2;

struct InputDigest {
  std::string role;  // "scenario", "script", "recording scenario", "recording events", "recording inputs"
  std::string path;  // as named on the command line
  std::string sha256;
  std::uintmax_t bytes = 0;
};

// The files the run reads, each with its SHA-256; read before the flight, as the flight reads them.
// False with the reader's message for a file that cannot be read.
bool DigestInputs(const RunOptions& options, std::vector<InputDigest>* out, std::string* error);

struct SummaryContext {
  const RunOptions* options = nullptr;
  const std::vector<InputDigest>* inputs = nullptr;
  const std::vector<std::string>* files = nullptr;  // every file written, this one last
  double wall = 0;                                  // s from reading the inputs to now
  std::string started;                              // when the run started, as JUnit's timestamps
  int status = 0;
};

// The summary into out, piece by piece; false with the write's message in out->error().
bool WriteSummaryJson(const SummaryContext& context, Flight& flight, const ExpectationChecker& checker,
                      OutcomeStream* out);

}  // namespace sim
