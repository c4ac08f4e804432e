#include "sim/program/run.h"

#include <cstdio>

#include "sim/program/flight.h"
#include "sim/program/pump_probe.h"
#include "sim/program/step_count.h"

namespace sim {

const char kVersion[] = "0.1.0";

namespace {

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "veltrix-sim: %s\n", message.c_str());
  return status;
}

void PrintSummary(Flight& flight) {
  const FlightSummary& s = flight.summary();
  std::printf("flew %.2f s in %ld steps; %zu recorded event(s); propellant used %.3f kg\n", s.time, s.steps,
              s.events, s.propellant_used);
  PumpProbe probe;
  for (const auto& vessel : flight.simulation().vessels()) {
    PumpReading pump = probe.Read(flight.simulation(), *vessel);
    std::printf("  %s: pump state %d, pipe %.4f, propellant %.1f kg%s\n", vessel->name().c_str(), pump.state,
                pump.pos, vessel->PropellantMass(), vessel->docked_to ? ", docked" : "");
  }
  for (const std::string& file : s.files) std::printf("  wrote %s\n", file.c_str());
}

}  // namespace

int Run(const RunOptions& options) {
  std::string error;
  long steps = 0;
  if (!CountSteps(options.until, options.dt, &steps, &error)) return Fail(2, error);
  FlightInputs inputs;
  if (!ReadFlightInputs(options, &inputs, &error)) return Fail(2, error);

  Flight flight(options, std::move(inputs));
  if (!flight.SetUp(&error)) return Fail(2, error);
  if (!flight.Fly(steps, &error)) return Fail(1, error);
  if (!options.quiet) PrintSummary(flight);
  return 0;
}

}  // namespace sim
