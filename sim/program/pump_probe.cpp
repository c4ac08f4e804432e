#include "sim/program/pump_probe.h"

#include <cstdlib>

namespace sim {

// Without a pump item the vessel would reload locked and stowed, which is what the row says.
PumpProbe ProbePump(const Simulation& simulation, const Vessel& vessel) {
  PumpProbe probe;
  for (const ScenarioLine& line : simulation.SaveVessel(vessel)) {
    const std::string& t = line.text;
    if (t.size() < 4 || t.compare(0, 5, "PIPE ") != 0) continue;
    char* end = nullptr;
    long state = std::strtol(t.c_str() + 4, &end, 10);
    probe.state = static_cast<int>(state);
    probe.pos = std::strtod(end, nullptr);
  }
  return probe;
}

void WriteTraceRows(TraceCsv& trace, const Simulation& simulation) {
  if (!trace.is_open()) return;
  for (const auto& vessel : simulation.vessels()) {
    const PumpProbe pump = ProbePump(simulation, *vessel);
    TraceRow row;
    row.t = simulation.time();
    row.vessel = vessel->name().c_str();
    row.pump_state = pump.state;
    row.pipe_pos = pump.pos;
    row.pipe_anim = vessel->animations.empty() ? 0.0 : vessel->animations[0].state;
    row.propellant_kg = vessel->PropellantMass();
    row.docked = vessel->docked_to != nullptr;
    trace.WriteRow(row);
  }
}

}  // namespace sim
