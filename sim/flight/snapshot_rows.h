// The rows of a step's snapshot: for every vessel what the host keeps of it and what the craft would
// save now, in the trace's units.
#pragma once

#include <vector>

#include "sim/files/trace_columns.h"
#include "sim/flight/craft.h"
#include "sim/flight/step_observer.h"
#include "sim/session/simulation.h"

namespace sim {

// The row of one vessel now; the probe is the caller's, to be reused. The parts left out are 0: the
// Euler angles are a third of a row's cost, the pump's reading another fifth, and many readers take
// neither.
TraceRow MakeTraceRow(const Simulation& simulation, const Vessel& vessel, PumpProbe* probe,
                      RowParts parts = RowParts::kAll);
// The same, written over *row in place: a row a step is not built aside and copied (272 bytes).
void FillTraceRow(const Simulation& simulation, const Vessel& vessel, PumpProbe* probe, RowParts parts, TraceRow* row);
// The parts of a row a column reads.
RowParts PartsOf(const TraceColumn& column);

// The rows of the session's vessels, built at most once between two Expire calls. Allocates nothing once
// the rows have grown to the fleet's size.
class SnapshotRows {
 public:
  explicit SnapshotRows(const Simulation* simulation) : simulation_(simulation) {}
  // The world moved on: the next ask builds the rows afresh.
  void Expire() { current_ = false; }
  // A row for every vessel at the session's current time, valid until the world moves on; with the
  // parts asked for (as MakeTraceRow's), until an ask for more this step adds them.
  const std::vector<TraceRow>& Current(RowParts parts = RowParts::kAll);

 private:
  const Simulation* simulation_;
  bool current_ = false;
  RowParts parts_ = RowParts::kBasic;  // what the current rows have
  PumpProbe probe_;
  std::vector<TraceRow> rows_;
};

}  // namespace sim
