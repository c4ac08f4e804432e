// One step's flow. After each step the flight builds one snapshot of the world and hands it to its step
// observers, always in this order:
//
//   non-finite guard | expectations | frame pacer | trace | report series | pipe frames | docking watch |
//   live page | progress
//
// Each observer sees Start once with the snapshot at t = 0 (before any event), AfterStep after every
// step (unless it says after Start that it watches none), and Finish once when the flight ends, however
// it ends. An observer that fails (false, with a message) ends the flight there; those after it do not
// see that step. Only the frame pacer acts on the world (it asks the cockpit to paint); the others only
// read.
//
// The snapshot is transient: it and everything it points to are valid during the call only. Copy what you
// keep; never store a reference, pointer or string_view from it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/files/trace_columns.h"

namespace sim {

class Vessel;
class SnapshotRows;

// What of a row a reader takes besides what every row has: the Euler angles (att_deg, a third of a
// row's cost) and the pump (pump_state and pipe_pos, read through the craft's save). A part it leaves
// out is 0 in the rows it reads, unless a reader before it this step asked for that part.
enum class RowParts : unsigned { kBasic = 0, kAttitude = 1, kPump = 2, kAll = 3 };
inline RowParts operator|(RowParts a, RowParts b) {
  return static_cast<RowParts>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
// The parts of `parts` that `have` lacks.
inline RowParts Missing(RowParts parts, RowParts have) {
  return static_cast<RowParts>(static_cast<unsigned>(parts) & ~static_cast<unsigned>(have));
}
inline bool Has(RowParts parts, RowParts part) {
  return (static_cast<unsigned>(parts) & static_cast<unsigned>(part)) != 0;
}

class StepSnapshot {
 public:
  // The flight's: the world's vessels, the cockpit's focus vessel (null for none), and where the rows
  // are built when an observer first asks for them this step.
  StepSnapshot(double time, long step, const std::vector<std::unique_ptr<Vessel>>& vessels, const Vessel* focus,
               SnapshotRows* rows)
      : time_(time), step_(step), size_(vessels.size()), vessels_(&vessels), focus_vessel_(focus), rows_(rows) {}
  // A hand-made one, for an observer's tests: the rows as given and no world, so vessel() is not there.
  // focus: the focus vessel's row, -1 for none.
  StepSnapshot(double time, long step, const std::vector<TraceRow>& rows, long focus = -1)
      : time_(time), step_(step), size_(rows.size()), given_(&rows), focus_(focus) {}

  double time() const { return time_; }
  long step() const { return step_; }  // 0 for the start
  std::size_t size() const { return size_; }
  // Whether vessel() may be asked: false for a hand-made snapshot.
  bool has_world() const { return vessels_ != nullptr; }
  // The world's vessel i, in scenario order, for observers that draw it or check its raw state.
  const Vessel& vessel(std::size_t i) const { return *(*vessels_)[i]; }
  // The focus vessel's index, -1 when there is none; looked up on the first ask.
  long focus() const;
  // Every vessel as the trace writes it: built on the step's first ask, so a step that no observer reads
  // rows of (a flight with no trace, its expectations not due) builds none.
  const std::vector<TraceRow>& rows(RowParts parts = RowParts::kAll) const;
  const TraceRow& row(std::size_t i, RowParts parts = RowParts::kAll) const { return rows(parts)[i]; }

 private:
  double time_;
  long step_;
  std::size_t size_;
  const std::vector<std::unique_ptr<Vessel>>* vessels_ = nullptr;
  const Vessel* focus_vessel_ = nullptr;
  SnapshotRows* rows_ = nullptr;
  const std::vector<TraceRow>* given_ = nullptr;
  mutable long focus_ = -2;  // -2: not looked up yet
};

class StepObserver {
 public:
  virtual ~StepObserver() = default;
  virtual bool Start(const StepSnapshot& snapshot, std::string* error) {
    (void)snapshot, (void)error;
    return true;
  }
  virtual bool AfterStep(const StepSnapshot& snapshot, std::string* error) = 0;
  // False when AfterStep would do nothing for the rest of the flight (an output not asked for), asked
  // once after Start: the flight then leaves it out of every step; Finish it still sees.
  virtual bool WatchesSteps() const { return true; }
  // completed: the flight reached its end time (false when a signal stopped it or it failed).
  virtual bool Finish(bool completed, std::string* error) {
    (void)completed, (void)error;
    return true;
  }
};

}  // namespace sim
