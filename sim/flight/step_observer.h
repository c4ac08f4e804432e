// One step's flow. After each step the flight builds one snapshot of the world and hands it to its step
// observers, always in this order:
//
//   non-finite guard | expectations | frame pacer | trace | report series | pipe frames | docking watch |
//   live page | progress
//
// Each observer sees Start once with the snapshot at t = 0 (before any event), AfterStep after every step,
// and Finish once when the flight ends, however it ends. An observer that fails (false, with a message)
// ends the flight there; those after it do not see that step. Only the frame pacer acts on the world (it
// asks the cockpit to paint); the others only read.
//
// The snapshot is transient: it and everything it points to are valid during the call only. Copy what you
// keep; never store a reference, pointer or string_view from it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/files/trace_csv.h"

namespace sim {

class Vessel;
class SnapshotRows;

class StepSnapshot {
 public:
  // rows: where the rows are built, when an observer first asks for them this step.
  StepSnapshot(double time, long step, const std::vector<std::unique_ptr<Vessel>>& vessels, SnapshotRows* rows)
      : time_(time), step_(step), vessels_(vessels), rows_(rows) {}

  double time() const { return time_; }
  long step() const { return step_; }  // 0 for the start
  std::size_t size() const { return vessels_.size(); }
  // The world's vessel i, in scenario order, for observers that draw it or check its raw state.
  const Vessel& vessel(std::size_t i) const { return *vessels_[i]; }
  // Every vessel as the trace writes it: built on the step's first ask, so a step that no observer reads
  // rows of (a flight with no trace, its expectations not due) builds none.
  const std::vector<TraceRow>& rows() const;
  const TraceRow& row(std::size_t i) const { return rows()[i]; }

 private:
  double time_;
  long step_;
  const std::vector<std::unique_ptr<Vessel>>& vessels_;
  SnapshotRows* rows_;
};

class StepObserver {
 public:
  virtual ~StepObserver() = default;
  virtual bool Start(const StepSnapshot& snapshot, std::string* error) {
    (void)snapshot, (void)error;
    return true;
  }
  virtual bool AfterStep(const StepSnapshot& snapshot, std::string* error) = 0;
  // completed: the flight reached its end time (false when a signal stopped it or it failed).
  virtual bool Finish(bool completed, std::string* error) {
    (void)completed, (void)error;
    return true;
  }
};

}  // namespace sim
