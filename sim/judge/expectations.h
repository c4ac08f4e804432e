// The script's expectations: checked against the rows of the snapshots the flight makes, each with its
// result for the summary, the JSON and the JUnit file.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sim/files/script.h"
#include "sim/files/trace_columns.h"
#include "sim/flight/sampled_clock.h"
#include "sim/flight/step_observer.h"

namespace sim {

// One expectation in full, as the outputs show it.
struct Expectation {
  std::string file;
  ScriptExpectation script;  // as written
  const TraceColumn* column = nullptr;
  double number = 0;  // the value of a numeric or pump state column
  std::string text;   // the value of a text column ("" written as "")
};

// The script's expectations compiled against the trace's columns, held as the script holds them (its
// entries and words): what compiling learns is kept by word (a column word's column, a value word's
// number), so a million expectations that repeat a few words add nothing each. Expectation is made when
// it is asked for.
class ExpectationList {
 public:
  std::size_t size() const { return script_.size(); }
  bool empty() const { return script_.empty(); }
  const std::string& file() const { return file_; }
  const ScriptExpectations& script() const { return script_; }
  const ScriptExpectations::Entry& entry(std::size_t i) const { return script_.entry(i); }
  const TraceColumn& column(const ScriptExpectations::Entry& e) const {
    return TraceColumns()[static_cast<std::size_t>(column_of_[e.column])];
  }
  // The value of a numeric or pump state column.
  double number(const ScriptExpectations::Entry& e) const { return number_of_[e.value]; }
  // The value of a text column ("" written as "").
  std::string_view text(const ScriptExpectations::Entry& e) const;
  double tolerance(const ScriptExpectations::Entry& e) const { return tolerance_of_[e.tolerance]; }
  // What of the rows the expectations' columns read: the parts none reads (the angles, the pump) are
  // not built for them.
  RowParts Parts() const;
  // Expectation i in full.
  Expectation operator[](std::size_t i) const;

 private:
  friend bool CompileExpectations(Script* script, ExpectationList* out, std::string* error);
  std::string file_;
  ScriptExpectations script_;
  // By word of the script, filled in for the words that stand where each table says.
  std::vector<std::int16_t> column_of_;  // a column word's index in TraceColumns()
  std::vector<double> number_of_;        // a value word's number (a pump state's by its name too)
  std::vector<double> tolerance_of_;     // a tolerance word's; 0 for none
};

// Checks every expectation of the script against the trace's columns: the column exists, the operator
// suits its kind (text columns take == and != only, and no tolerance) and the value is of its kind (a
// finite number; for pump_state also a state's name). False with "FILE:LINE: what is wrong".
bool CompileExpectations(const Script& script, ExpectationList* out, std::string* error);
// The same, taking the script's expectations over (the list is empty afterwards, whatever the outcome):
// a million of them are not held twice.
bool CompileExpectations(Script* script, ExpectationList* out, std::string* error);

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
int ExpectationNameWidth(const ScriptExpectations& expectations);
int ExpectationNameWidth(const ExpectationList& expectations);

// The step observer that checks them, second after the non-finite guard so that it judges what the
// trace will show. A step costs nothing while no expectation is due, and otherwise one check of each due
// single and each span in its time: they are taken in order of their start, so a million of them cost
// a sort once (none for a script in time order), never a pass over all of them a step. A result is held
// in 40 bytes, its vessel and a text actual as words and a number actual as the number; its strings
// are made when it is asked for. Allocates nothing in the step loop once every name it sees is known.
class ExpectationChecker : public StepObserver {
 public:
  // An expectation that names no vessel reads the snapshot's focus vessel (the first without one).
  explicit ExpectationChecker(ExpectationList expectations);
  ~ExpectationChecker() override;
  ExpectationChecker(const ExpectationChecker&) = delete;
  ExpectationChecker& operator=(const ExpectationChecker&) = delete;

  bool empty() const { return expectations_.empty(); }
  std::size_t size() const { return expectations_.size(); }
  // Keeps decided() from now on: only a watcher during the flight reads it.
  void KeepDecided() { keep_decided_ = true; }
  bool Start(const StepSnapshot& snapshot, std::string* error) override;
  bool AfterStep(const StepSnapshot& snapshot, std::string* error) override;
  bool Finish(bool completed, std::string* error) override;

  const ExpectationList& expectations() const { return expectations_; }
  Expectation expectation(std::size_t i) const { return expectations_[i]; }
  // Expectation i's result in full.
  ExpectationResult result(std::size_t i) const;
  bool passed(std::size_t i) const { return outcome(i).passed; }
  std::size_t failed() const { return expectations_.size() - passed_; }
  double end_time() const { return end_time_; }
  // The expectations whose results are settled, in the order they were: a watcher during the flight
  // (the live page) reads what is new since it last looked.
  const std::vector<std::uint32_t>& decided() const { return decided_; }

 private:
  struct Outcome {
    double time = 0;  // as ExpectationResult's
    double wall = 0;
    union {
      double value = 0;      // numeric: the actual
      std::uint32_t actual;  // else a text column's actual, a word of names_
    };
    std::int64_t checks = 0;
    std::uint32_t vessel = 0;  // a word of names_
    bool checked = false;
    bool passed = false;
    bool numeric = false;
  };

  struct FreeOutcomes {
    void operator()(Outcome* outcomes) const { ::operator delete(outcomes); }
  };

  // Result i, once the thread that sets the results up has reached it.
  Outcome& outcome(std::size_t i);
  const Outcome& outcome(std::size_t i) const;
  void SetUpOutcomes(std::size_t from, std::size_t to);
  void Check(const StepSnapshot& snapshot);
  std::size_t Ordered(std::size_t k) const { return order_.empty() ? k : order_[k]; }

  // Checks expectation i at this step; true when it holds.
  bool Evaluate(std::size_t i, const StepSnapshot& snapshot, long* focus);
  // The word of row `index`'s vessel name.
  std::uint32_t RowName(std::size_t index, std::string_view name);
  // The result of expectation i is settled.
  void Decide(std::size_t i, bool passed, double wall);
  // Seconds since Start, as of the clock's last read: read when a result is decided, but a million
  // decided one a step apart read it some calls apart (SampledClock), about every 0.1 ms.
  double WallNow();

  ExpectationList expectations_;
  RowParts parts_;
  // A million results are 40 MB whose first touch (page faults) would cost the flight some 15 ms: they
  // are set up on a thread of their own while the flight starts, far ahead of where it reads them.
  std::unique_ptr<Outcome, FreeOutcomes> outcomes_;
  std::atomic<std::size_t> outcomes_ready_{0};  // how many are set up (released after each part)
  std::thread outcomes_setup_;
  WordPool names_;                        // the vessels checked and the text actuals seen
  std::vector<std::int32_t> vessel_of_;   // by word of the script: the vessel's index; -1 for the focus one
  std::vector<std::uint32_t> row_names_;  // by snapshot index: the word of its name when last seen
  std::vector<std::uint32_t> order_;      // by start time; empty when that is file order
  std::size_t next_ = 0;                  // the next to come due, in that order
  std::vector<std::uint32_t> active_;     // spans in their time, not yet decided
  std::vector<std::uint32_t> decided_;
  std::size_t passed_ = 0;  // results decided as passed: the rest failed, or were never checked
  bool keep_decided_ = false;
  double end_time_ = 0;
  SampledClock clock_;
  SampledClock::Clock::time_point start_wall_;
  double wall_ = 0;  // WallNow's last read
};

}  // namespace sim
