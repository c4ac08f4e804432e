// The script's expectations: checked against the rows of the snapshots the flight makes, each with its
// result for the summary, the JSON and the JUnit file.
#pragma once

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

struct ExpectationResult {
  bool checked = false;  // some step was in its time
  bool passed = false;
  double time = 0;  // of the failing check, or of the last one
  long checks = 0;
  std::string vessel;  // the vessel checked (the focus vessel then, when the script names none)
  std::string actual;  // the value at that time, as the trace shows it (pump states by name)
};

// The line a result is reported in: "FILE:LINE: t = 13 s, Tanker-1: expected pump_state == READY, actual
// DEPLOY (3)" and the like.
std::string DescribeResult(const Expectation& expectation, const ExpectationResult& result, double end_time);
// "pump_state == READY within 0.1", as written.
std::string ExpectationText(const ScriptExpectation& expectation);

// The step observer that checks them, second after the non-finite guard so that it judges what the
// trace will show. Allocates nothing in the step loop once each result has held its longest value.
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

 private:
  void Check(const StepSnapshot& snapshot);

  std::vector<Expectation> expectations_;
  std::vector<ExpectationResult> results_;
  std::vector<long> vessel_index_;  // each expectation's vessel in the snapshot; -1 for the focus vessel
  std::vector<bool> done_;
  std::vector<double> last_;  // the last value a span saw
  double end_time_ = 0;
  double next_due_ = 0;  // no expectation is due before this time: the steps before it check nothing
};

}  // namespace sim
