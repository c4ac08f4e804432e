/*
 * Writes the run's trace as CSV, taking the pump columns from the lines a vessel would save rather
 * than from the module's own state. Open writes the heading, WriteRows adds a row for each vessel
 * at the current time, and Close reports whether the file could be finished.
 */
#include "sim/trace_csv.h"

#include <cstdlib>

#include "sim/simulation.h"

namespace sim {

// Without a pump item the vessel would reload locked and stowed, which is what the row says.
PumpProbe ProbePump(const Simulation& simulation, const Vessel& vessel) {
  PumpProbe probe;
  for (const ScenarioLine& line : simulation.SaveVessel(vessel)) {
    const std::string& t = line.text;
    if (t.size() < 4 || t.compare(0, 5, "PIPE ") != 0) continue;
    // The number is read from the space after PIPE, which strtol skips, and strtod goes on where
    // strtol stopped: "PIPE 2 0.35" gives state 2 and position 0.35.
    char* end = nullptr;
    long state = std::strtol(t.c_str() + 4, &end, 10);
    probe.state = static_cast<int>(state);
    probe.pos = std::strtod(end, nullptr);
  }
  return probe;
}

TraceCsv::~TraceCsv() {
  if (file_) std::fclose(file_);
}

bool TraceCsv::Open(const std::string& path, std::string* error) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "wb");  // the same bytes on every platform
  if (!file_) {
    *error = "cannot write " + path;
    return false;
  }
  std::fputs("t,vessel,pump_state,pipe_pos,pipe_anim,propellant_kg,docked\n", file_);
  return true;
}

void TraceCsv::WriteRows(const Simulation& simulation) {
  // Without an open file this does nothing, so a run without a trace can call it too.
  if (!file_) return;
  for (const auto& vessel : simulation.vessels()) {
    PumpProbe pump = ProbePump(simulation, *vessel);
    double anim = vessel->animations.empty() ? 0.0 : vessel->animations[0].state;
    std::fprintf(file_, "%.4f,%s,%d,%.4f,%.4f,%.3f,%d\n", simulation.time(), vessel->name().c_str(), pump.state,
                 pump.pos, anim, vessel->PropellantMass(), vessel->docked_to ? 1 : 0);
  }
}

bool TraceCsv::Close(std::string* error) {
  if (!file_) return true;
  // Buffered rows may reach the disk only here, so a full disk can first show as a failed fclose.
  // The pointer is cleared either way, which keeps the destructor from closing the file twice.
  bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!ok) *error = "cannot finish writing " + path_;
  return ok;
}

}  // namespace sim
