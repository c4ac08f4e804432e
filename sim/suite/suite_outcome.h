// A suite's outcome: one JUnit file (a testsuite per flight, a testcase per expectation; a flight that
// could not run an error testcase, one never started a skipped one) and one JSON (every flight's own
// summary inside), and the line the suite ends with.
#pragma once

#include <string>

#include "sim/suite/suite_runner.h"

namespace sim {

inline constexpr int kSuiteJsonVersion = 1;

// Before anything flies: --junit and --summary-json are two files, in folders that exist.
bool CheckSuiteOutputs(const SuiteOptions& options, std::string* error);
// Both files, each made whole before it takes its place; false with "cannot write PATH: reason".
bool WriteSuiteOutcome(const SuiteOptions& options, const SuiteRun& run, std::string* error);
// "3 flight(s) in 0.41 s: 1 passed, 1 failed, 1 error, 0 not run" on standard output.
void PrintSuiteSummary(const SuiteOptions& options, const SuiteRun& run);

}  // namespace sim
