// `veltrix-sim test`: a suite of flights, each flown by this program's `run` in a process of its own,
// -j at a time, every flight at every step length asked for; the outcome of each (its summary, or why
// it could not run) gathered for one verdict, one JUnit file and one JSON.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

#include "sim/suite/flight_file.h"
#include "sim/suite/suite_finder.h"

namespace sim {

struct SuiteOptions {
  std::vector<std::string> paths;
  int jobs = 0;  // 0: the machine's cores
  bool fail_fast = false;
  std::string select;  // -k: flights and expectations whose names hold it (any case)
  bool list = false;
  double timeout = 600;  // s a flight may take
  std::string junit, summary_json;
  bool require_expectations = false;
  std::vector<double> dts;  // --dt: every flight at each of these
  bool quiet = false;       // no progress line
  Shard shard;              // --shard K/N (before the environment's)
  bool shard_given = false;
};

enum class JobKind { kPassed, kFailed, kError, kNotRun };

// One flight at one step length.
struct SuiteJob {
  std::size_t flight = 0;  // into SuiteRun::flights
  double dt = 0;           // 0: the flight's own (the program's default)
  bool swept = false;      // one of several step lengths: named with it
  std::string name;        // flights/demo, or "flights/demo dt=0.02"
  std::vector<int> lines;  // the expectations selected by -k (empty: all)
  bool all_lines = true;

  // The outcome.
  JobKind kind = JobKind::kNotRun;
  int status = -1;
  double wall = 0;
  std::string started;  // timestamp
  std::chrono::system_clock::time_point started_at;
  std::string message;             // why it could not run, or the first failure
  std::string err;                 // what it said on standard error (its tail)
  nlohmann::ordered_json summary;  // its summary JSON (null when it wrote none)
  std::string trace;               // its trace, when step lengths are compared
  std::size_t failed = 0;          // expectations failed (selected)
  std::size_t expectations = 0;    // expectations (selected)
  // Step lengths compared against the finest: the message when they differ beyond the tolerances.
  bool compared = false;
  double compared_with = 0;
  std::string comparison_failure;
};

struct SuiteRun {
  std::vector<SuiteFlight> flights;
  std::vector<SuiteJob> jobs;
  double wall = 0;
  std::string started;
  int stopped_by = 0;  // a signal that ended the suite
  int status = 0;
};

// Finds, selects and flies the suite; writes its files. Returns the exit status: 0 all passed, 3 an
// expectation (or a comparison of step lengths) failed, 1 or 2 a flight could not run (2 when each such
// flight's own status was 2: bad input), 2 for bad usage, 128 + the signal that stopped it.
int RunSuite(const SuiteOptions& options);

}  // namespace sim
