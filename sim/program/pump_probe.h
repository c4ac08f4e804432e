// What the host reads of a vessel's pump, and the trace rows built from it.
#pragma once

#include "sim/files/trace_csv.h"
#include "sim/session/simulation.h"

namespace sim {

// What a vessel's pump shows to the host: the state and position it would save now.
struct PumpProbe {
  int state = 0;
  double pos = 0;
};
PumpProbe ProbePump(const Simulation& simulation, const Vessel& vessel);

// One trace row for every vessel of the session, at its current time.
void WriteTraceRows(TraceCsv& trace, const Simulation& simulation);

}  // namespace sim
