// The script's expectations: checked against the rows of the snapshots the flight makes, each with its
// result for the summary, the JSON and the JUnit file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/files/script.h"
#include "sim/files/trace_columns.h"
#include "sim/flight/step_observer.h"

namespace sim {

struct Expectation {
  std::string file;
  ScriptExpectation script;  // as written
  const TraceColumn* column = nullptr;
  double number = 0;  // the value of a numeric or pump state column
  std::string text;   // the value of a text column ("" written as "")
};

// Checks every expectation of the script against the trace's columns: the column exists, the operator
// suits its kind (text columns take == and != only, and no tolerance) and the value is of its kind (a
// finite number; for pump_state also a state's name). False with "FILE:LINE: what is wrong".
bool CompileExpectations(const Script& script, std::vector<Expectation>* out, std::string* error);
// The same, taking the script's expectations over (the list is empty afterwards, whatever the outcome):
// a million of them are not held twice.
bool CompileExpectations(Script* script, std::vector<Expectation>* out, std::string* error);

struct ExpectationResult {
  bool checked = false;  // some step was in its time
  bool passed = false;
  double time = 0;  // of the deciding check (the failing one; for sometime the one that held), or of the last
  long checks = 0;
  std::string vessel;    // the vessel checked (the focus vessel then, when the script names none)
  std::string actual;    // the value at that time, as the trace shows it (pump states by name)
  bool numeric = false;  // a number column's: value is the actual as a number
  double value = 0;
  double wall = 0;  // wall-clock seconds from the flight's start to when the result was decided
};

// The line a result is reported in: "FILE:LINE: t = 13 s, Tanker-1: expected pump_state == READY, actual
// DEPLOY (3)" and the like.
std::string DescribeResult(const Expectation& expectation, const ExpectationResult& result, double end_time);
// "pump_state == READY within 0.1", as written ("sometime pump_state == READY" for a sometime span).
std::string ExpectationText(const ScriptExpectation& expectation);
// The expectation's name as a test, as written: "demo.inp:062 pump_state == READY" ("demo.inp:014
// @Tanker-2 docked_to == Tanker-1" when it names its vessel), its line padded to `width` digits so that
// names sort in line order. The same before and after the flight, so -k and --list use it too.
std::string ExpectationName(const Expectation& expectation, int width);
// The digits of the expectations' largest line, at least 3: the width their names pad lines to.
int ExpectationNameWidth(const std::vector<Expectation>& expectations);

// The step observer that checks them, second after the non-finite guard so that it judges what the
// trace will show. A step costs nothing while no expectation is due, and otherwise one check of each due
// single and each span in its time: they are taken in order of their start, so a million of them cost
// a sort once, never a pass over all of them a step. Allocates nothing in the step loop once each result
// has held its longest value.
class ExpectationChecker : public StepObserver {
 public:
  // An expectation that names no vessel reads the snapshot's focus vessel (the first without one).
  explicit ExpectationChecker(std::vector<Expectation> expectations);

  bool empty() const { return expectations_.empty(); }
  bool Start(const StepSnapshot& snapshot, std::string* error) override;
  bool AfterStep(const StepSnapshot& snapshot, std::string* error) override;
  bool Finish(bool completed, std::string* error) override;

  const std::vector<Expectation>& expectations() const { return expectations_; }
  const std::vector<ExpectationResult>& results() const { return results_; }
  std::size_t failed() const;
  double end_time() const { return end_time_; }
  // The expectations whose results are settled, in the order they were: a watcher during the flight
  // (the live page) reads what is new since it last looked.
  const std::vector<std::uint32_t>& decided() const { return decided_; }

 private:
  void Check(const StepSnapshot& snapshot);

  // Checks expectation i at this step; true when it holds.
  bool Evaluate(std::size_t i, const StepSnapshot& snapshot, long* focus);
  // The result of expectation i is settled.
  void Decide(std::size_t i, bool passed, double wall);
  // A span's time is over (or the flight's): every-step spans that got here held, sometime ones did not.
  void EndSpan(std::size_t i, double wall);
  double WallNow() const;

  std::vector<Expectation> expectations_;
  std::vector<ExpectationResult> results_;
  std::vector<long> vessel_index_;     // each expectation's vessel in the snapshot; -1 for the focus vessel
  std::vector<double> last_;           // the last value a span saw
  std::vector<std::uint32_t> order_;   // by start time
  std::size_t next_ = 0;               // order_[next_] is the next to come due
  std::vector<std::uint32_t> active_;  // spans in their time, not yet decided
  std::vector<std::uint32_t> decided_;
  double end_time_ = 0;
  double start_wall_ = 0;  // steady clock seconds at Start
};

}  // namespace sim
