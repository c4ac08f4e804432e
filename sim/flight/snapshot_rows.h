// The rows of a step's snapshot: for every vessel what the host keeps of it and what the craft would
// save now, in the trace's units.
#pragma once

#include <vector>

#include "sim/files/trace_columns.h"
#include "sim/flight/craft.h"
#include "sim/flight/step_observer.h"
#include "sim/session/simulation.h"

namespace sim {

// The row of one vessel now; the probe is the caller's, to be reused. Without attitude its att_deg is
// left 0: the Euler angles are a third of a row's cost, and many readers take none.
TraceRow MakeTraceRow(const Simulation& simulation, const Vessel& vessel, PumpProbe* probe, bool attitude = true);

// The rows of the session's vessels, built at most once between two Expire calls. Allocates nothing once
// the rows have grown to the fleet's size.
class SnapshotRows {
 public:
  explicit SnapshotRows(const Simulation* simulation) : simulation_(simulation) {}
  // The world moved on: the next ask builds the rows afresh.
  void Expire() { current_ = false; }
  // A row for every vessel at the session's current time, valid until the world moves on; without
  // attitude, as MakeTraceRow's, until an ask with it this step adds the angles.
  const std::vector<TraceRow>& Current(bool attitude = true);

 private:
  const Simulation* simulation_;
  bool current_ = false;
  bool attitude_ = false;  // the current rows have their angles
  PumpProbe probe_;
  std::vector<TraceRow> rows_;
};

}  // namespace sim
