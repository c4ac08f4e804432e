/*
 * Flies one scenario from file to exit status: load, step to the end time with trace rows after
 * each step, then save if asked. Status 2 means the scenario could not be read or loaded, 1 that
 * an output could not be opened or written.
 */
#include "sim/run.h"

#include <cmath>
#include <cstdio>

#include "sim/file_util.h"
#include "sim/scenario_file.h"
#include "sim/simulation.h"
#include "sim/trace_csv.h"

namespace sim {

const char kVersion[] = "0.1.0";

namespace {

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "veltrix-sim: %s\n", message.c_str());
  return status;
}

SimulationOptions HostOptions(const RunOptions& options) {
  SimulationOptions host;
  std::string here = ProgramDirectory();
  host.data_dir = options.data_dir.empty() ? here + "/data" : options.data_dir;
  host.modules_dir = options.modules_dir.empty() ? here + "/Modules" : options.modules_dir;
  host.quiet = options.quiet;
  return host;
}

}  // namespace

int Run(const RunOptions& options) {
  ScenarioFile scenario;
  std::string error;
  if (!ReadScenarioFile(options.scenario, &scenario, &error)) return Fail(2, error);

  Simulation simulation(HostOptions(options));
  if (!simulation.LoadScenario(scenario, &error)) return Fail(2, error);

  TraceCsv trace;
  // Opened before the first step, so that a bad path costs no flight time.
  if (!options.trace.empty() && !trace.Open(options.trace, &error)) return Fail(1, error);

  // Step ends are whole multiples of dt, the last one cut short at --until, so time does not drift.
  long steps = static_cast<long>(std::ceil(options.until / options.dt - 1e-9));
  // With until 1 and dt 0.3 there are 4 steps, ending at 0.3, 0.6, 0.9 and 1. The 1e-9 above keeps
  // a quotient a hair over a whole number from adding an empty step.
  for (long i = 1; i <= steps; ++i) {
    double end = std::min(static_cast<double>(i) * options.dt, options.until);
    simulation.Step(end - simulation.time());
    trace.WriteRows(simulation);
  }
  if (!trace.Close(&error)) return Fail(1, error);

  if (!options.save.empty()) {
    ScenarioFile saved = simulation.Save(scenario.description);
    if (!WriteScenarioFile(options.save, saved, &error)) return Fail(1, error);
  }
  return 0;
}

}  // namespace sim
