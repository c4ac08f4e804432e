// The rows of a step's snapshot: for every vessel what the host keeps of it and what the craft would
// save now, in the trace's units.
#pragma once

#include <vector>

#include "sim/files/trace_csv.h"
#include "sim/program/craft.h"
#include "sim/session/simulation.h"

namespace sim {

// The row of one vessel now; the probe is the caller's, to be reused.
TraceRow MakeTraceRow(const Simulation& simulation, const Vessel& vessel, PumpProbe* probe);

class SnapshotRows {
 public:
  // A row for every vessel at the session's current time, valid until the next Build. Allocates
  // nothing once the rows have grown to the fleet's size.
  const std::vector<TraceRow>& Build(const Simulation& simulation);

 private:
  PumpProbe probe_;
  std::vector<TraceRow> rows_;
};

}  // namespace sim
