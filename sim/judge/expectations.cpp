#include "sim/judge/expectations.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <system_error>
#include <utility>

#include "sim/flight/craft.h"
#include "sim/flight/flight_inputs.h"
#include "sim/flight/snapshot_rows.h"

namespace sim {
namespace {

// A step meant to end at T may land a rounding error before it (steps end at i * dt): within this it
// counts as ending at T.
constexpr double kTimeSlack = 1e-9;

// Fewer results than this are set up at once; more on a thread of their own, a part at a time.
constexpr std::size_t kOutcomesAside = 1 << 16;
constexpr std::size_t kOutcomesPart = 1 << 12;

std::string At(const std::string& file, int line, const std::string& message) {
  return file + ":" + std::to_string(line) + ": " + message;
}

bool ParseNumber(const std::string& text, double* value) {
  const char* first = text.c_str();
  if (*first == '+') ++first;
  const char* last = text.c_str() + text.size();
  const auto result = std::from_chars(first, last, *value);
  return first != last && result.ec == std::errc() && result.ptr == last && std::isfinite(*value);
}

std::string Number(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string PumpText(double state) {
  const int n = static_cast<int>(state);
  return static_cast<double>(n) == state && n >= 0 && n < kPumpStates ? PumpStateName(n) : Number(state);
}

// An angle's == and != are on the circle: 179.9 is within 0.2 of -180.
bool Holds(ExpectOp op, double actual, double value, double tol, bool angle) {
  const double off = angle ? std::fabs(std::remainder(actual - value, 360.0)) : std::fabs(actual - value);
  switch (op) {
    case ExpectOp::kEq: return off <= tol;
    case ExpectOp::kNe: return !(off <= tol);
    case ExpectOp::kLt: return actual < value + tol;
    case ExpectOp::kLe: return actual <= value + tol;
    case ExpectOp::kGt: return actual > value - tol;
    case ExpectOp::kGe: return actual >= value - tol;
  }
  return false;
}

std::string TimeText(double from, double to, bool span) {
  if (!span) return "t = " + FormatSeconds(from);
  char text[64];
  std::snprintf(text, sizeof text, "%.10g..%.10g s", from, to);
  return text;
}

std::string Shown(const TraceColumn& column, double value) {
  return column.kind == ColumnKind::kState ? PumpText(value) : Number(value);
}

}  // namespace

bool CompileExpectations(const Script& script, ExpectationList* out, std::string* error) {
  Script copy;
  copy.path = script.path;
  copy.expectations = script.expectations;
  return CompileExpectations(&copy, out, error);
}

namespace {

// One expectation's column, operator and value: "" with the column's index and the value's number
// (a text column's value is the word itself), or what is wrong.
std::string Compile(const ScriptExpectation& e, std::int16_t* index, double* number) {
  const TraceColumn* column = FindTraceColumn(e.column);
  if (!column) return "unknown column '" + e.column + "' (the trace's columns: " + TraceColumnList() + ")";
  *index = static_cast<std::int16_t>(column - TraceColumns());
  switch (column->kind) {
    case ColumnKind::kName:
      if (e.op != ExpectOp::kEq && e.op != ExpectOp::kNe) {
        return "column '" + e.column + "' holds a name: it takes == or !=, not " + ExpectOpText(e.op);
      }
      if (e.has_tolerance) return "column '" + e.column + "' holds a name: it takes no tolerance";
      break;
    case ColumnKind::kState: {
      bool named = false;
      for (int state = 0; state < kPumpStates; ++state) {
        if (e.value == PumpStateName(state)) *number = state, named = true;
      }
      if (!named && !ParseNumber(e.value, number)) {
        std::string names;
        for (int state = 0; state < kPumpStates; ++state)
          names += std::string(state ? ", " : "") + PumpStateName(state);
        return "value '" + e.value + "' for " + e.column + " is neither a number nor a state (" + names + ")";
      }
      break;
    }
    case ColumnKind::kNumber:
    case ColumnKind::kAngle:  // compared as written, as the trace shows it
      if (!ParseNumber(e.value, number)) return "value '" + e.value + "' for " + e.column + " is not a finite number";
      break;
  }
  return "";
}

bool SameWords(const ScriptExpectations::Entry& a, const ScriptExpectations::Entry& b) {
  return a.column == b.column && a.value == b.value && a.op == b.op && a.tolerance == b.tolerance;
}

}  // namespace

bool CompileExpectations(Script* script, ExpectationList* out, std::string* error) {
  ExpectationList list;
  list.file_ = script->path;
  list.script_ = std::move(script->expectations);
  script->expectations.clear();
  const ScriptExpectations& entries = list.script_;
  const std::size_t words = entries.words().size();
  list.column_of_.assign(words, -1);
  list.number_of_.assign(words, 0.0);
  list.tolerance_of_.assign(words, 0.0);
  // The same words compile alike wherever they stand: each expectation that repeats the one before it
  // is already checked.
  const ScriptExpectations::Entry* last = nullptr;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ScriptExpectations::Entry& entry = entries.entry(i);
    if (last && SameWords(entry, *last)) continue;
    const ScriptExpectation e = entries[i];
    std::int16_t column = -1;
    double number = 0;
    const std::string wrong = Compile(e, &column, &number);
    if (!wrong.empty()) {
      *error = At(script->path, entry.line, wrong);
      return false;
    }
    // A word is one column wherever it stands; a value word under a number and under pump_state reads
    // as the same number, or is a state's name that no number column takes.
    list.column_of_[entry.column] = column;
    if (TraceColumns()[column].kind != ColumnKind::kName) list.number_of_[entry.value] = number;
    list.tolerance_of_[entry.tolerance] = e.tolerance;
    last = &entry;
  }
  *out = std::move(list);
  return true;
}

RowParts ExpectationList::Parts() const {
  RowParts parts = RowParts::kBasic;
  for (std::int16_t column : column_of_) {
    if (column >= 0) parts = parts | PartsOf(TraceColumns()[column]);
  }
  return parts;
}

std::string_view ExpectationList::text(const ScriptExpectations::Entry& e) const {
  const std::string& value = script_.words().word(e.value);
  return value == "\"\"" ? std::string_view() : std::string_view(value);
}

Expectation ExpectationList::operator[](std::size_t i) const {
  const ScriptExpectations::Entry& e = entry(i);
  Expectation x;
  x.file = file_;
  x.script = script_[i];
  x.column = &column(e);
  if (x.column->kind == ColumnKind::kName) {
    x.text = std::string(text(e));
  } else {
    x.number = number(e);
  }
  return x;
}

std::string ExpectationText(const ScriptExpectation& e) {
  std::string text = std::string(e.sometime ? "sometime " : "") + e.column + " " + ExpectOpText(e.op) + " " + e.value;
  if (e.has_tolerance) {
    char tol[32];
    std::snprintf(tol, sizeof tol, "%.10g", e.tolerance);
    text += std::string(" within ") + tol;
  }
  return text;
}

std::string DescribeResult(const Expectation& x, const ExpectationResult& r, double end_time) {
  const ScriptExpectation& e = x.script;
  const std::string what = ExpectationText(e);
  const std::string vessel = r.vessel.empty() ? (e.vessel.empty() ? "the focus vessel" : e.vessel) : r.vessel;
  if (!r.checked) {
    return At(x.file, e.line,
              TimeText(e.from, e.to, e.span) + ", " + vessel + ": " + what +
                  " was not checked: no step of the flight (to " + FormatSeconds(end_time) + ") ended " +
                  (e.span ? "in that span" : "at or after that time"));
  }
  std::string when = "t = " + FormatSeconds(r.time);
  if (e.span) when += " (of " + TimeText(e.from, e.to, true) + ")";
  if (e.sometime) {
    if (r.passed) return At(x.file, e.line, when + ", " + vessel + ": " + what + " held, actual " + r.actual);
    return At(x.file, e.line,
              TimeText(e.from, e.to, true) + ", " + vessel + ": expected " + what + ", it held after none of " +
                  std::to_string(r.checks) + " step(s), last actual " + r.actual);
  }
  if (!r.passed) return At(x.file, e.line, when + ", " + vessel + ": expected " + what + ", actual " + r.actual);
  if (e.span) {
    return At(x.file, e.line,
              TimeText(e.from, e.to, true) + ", " + vessel + ": " + what + " held after " + std::to_string(r.checks) +
                  " step(s), last " + r.actual);
  }
  return At(x.file, e.line, when + ", " + vessel + ": " + what + " holds, actual " + r.actual);
}

std::string ExpectationName(const Expectation& x, int width) {
  std::string line = std::to_string(x.script.line);
  if (static_cast<int>(line.size()) < width) line.insert(0, static_cast<std::size_t>(width) - line.size(), '0');
  const std::size_t slash = x.file.find_last_of("/\\");
  const std::string file = slash == std::string::npos ? x.file : x.file.substr(slash + 1);
  const std::string& vessel = x.script.vessel;
  return file + ":" + line + " " + (vessel.empty() ? "" : "@" + vessel + " ") + ExpectationText(x.script);
}

int ExpectationNameWidth(const ScriptExpectations& expectations) {
  int last = 0;
  for (const ScriptExpectations::Entry& e : expectations.entries()) last = std::max(last, e.line);
  return std::max(3, static_cast<int>(std::to_string(last).size()));
}

int ExpectationNameWidth(const ExpectationList& expectations) { return ExpectationNameWidth(expectations.script()); }

ExpectationChecker::ExpectationChecker(ExpectationList expectations)
    : expectations_(std::move(expectations)),
      parts_(expectations_.Parts()),
      outcomes_(static_cast<Outcome*>(::operator new(expectations_.size() * sizeof(Outcome)))),
      clock_(std::chrono::microseconds(100)) {
  const std::vector<ScriptExpectations::Entry>& entries = expectations_.script().entries();
  // Stable, so expectations that start together are checked in file order; a script written in time
  // order needs no order of its own.
  auto earlier = [](const ScriptExpectations::Entry& a, const ScriptExpectations::Entry& b) { return a.from < b.from; };
  if (!expectations_.script().in_time_order()) {
    order_.resize(entries.size());
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(order_.begin(), order_.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return earlier(entries[a], entries[b]); });
  }
  // The thread last: once it runs, nothing here may throw (a joinable thread's destructor would end
  // the program where a bad_alloc ends the run with its message).
  const std::size_t n = expectations_.size();
  bool aside = false;
  if (n >= kOutcomesAside) {
    try {
      outcomes_setup_ = std::thread([this, n] {
        for (std::size_t from = 0; from < n; from += kOutcomesPart)
          SetUpOutcomes(from, std::min(n, from + kOutcomesPart));
      });
      aside = true;
    } catch (const std::system_error&) {  // no thread to spare: set up here
    }
  }
  if (!aside) SetUpOutcomes(0, n);
}

ExpectationChecker::~ExpectationChecker() {
  if (outcomes_setup_.joinable()) outcomes_setup_.join();
}

void ExpectationChecker::SetUpOutcomes(std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) new (outcomes_.get() + i) Outcome();
  outcomes_ready_.store(to, std::memory_order_release);
}

const ExpectationChecker::Outcome& ExpectationChecker::outcome(std::size_t i) const {
  while (outcomes_ready_.load(std::memory_order_acquire) <= i) std::this_thread::yield();
  return outcomes_.get()[i];
}

ExpectationChecker::Outcome& ExpectationChecker::outcome(std::size_t i) {
  return const_cast<Outcome&>(std::as_const(*this).outcome(i));
}

double ExpectationChecker::WallNow() {
  SampledClock::Clock::time_point now;
  if (clock_.Sample(&now)) wall_ = std::chrono::duration<double>(now - start_wall_).count();
  return wall_;
}

bool ExpectationChecker::Start(const StepSnapshot& snapshot, std::string*) {
  start_wall_ = SampledClock::Clock::now();
  // Names were checked against the scenario before the flight; here each becomes an index once.
  std::vector<std::pair<std::string_view, std::int32_t>> names;
  for (std::size_t v = 0; v < snapshot.size(); ++v) {
    names.emplace_back(snapshot.row(v).vessel, static_cast<std::int32_t>(v));
  }
  // The last vessel of a name wins, as it always has; a sorted list keeps many names' lookups cheap.
  std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const WordPool& words = expectations_.script().words();
  vessel_of_.assign(words.size(), -1);
  for (const ScriptExpectations::Named& named : expectations_.script().vessels()) {
    const std::string_view name = words.word(named.vessel);
    auto it = std::upper_bound(names.begin(), names.end(), name,
                               [](std::string_view n, const auto& entry) { return n < entry.first; });
    if (it != names.begin() && (it - 1)->first == name) vessel_of_[named.vessel] = (it - 1)->second;
  }
  row_names_.assign(snapshot.size(), 0);
  Check(snapshot);
  return true;
}

bool ExpectationChecker::AfterStep(const StepSnapshot& snapshot, std::string*) {
  Check(snapshot);
  return true;
}

std::uint32_t ExpectationChecker::RowName(std::size_t index, std::string_view name) {
  if (index >= row_names_.size()) row_names_.resize(index + 1, 0);
  std::uint32_t& word = row_names_[index];
  if (names_.word(word) != name) word = names_.Add(name);
  return word;
}

bool ExpectationChecker::Evaluate(std::size_t i, const StepSnapshot& snapshot, long* focus) {
  const ScriptExpectations::Entry& e = expectations_.entry(i);
  const TraceColumn& column = expectations_.column(e);
  long index = vessel_of_[e.vessel];
  if (index < 0) {
    if (*focus < 0) *focus = std::max(snapshot.focus(), 0L);
    index = *focus;
  }
  const TraceRow& row = snapshot.row(static_cast<std::size_t>(index), parts_);
  Outcome& r = outcome(i);
  r.checked = true;
  r.time = snapshot.time();
  ++r.checks;
  r.vessel = RowName(static_cast<std::size_t>(index), row.vessel);
  if (column.kind == ColumnKind::kName) {
    const std::string_view actual = column.text(row);
    r.actual = names_.Add(actual.empty() ? std::string_view("\"\"") : actual);
    return (actual == expectations_.text(e)) == (e.op == ExpectOp::kEq);
  }
  const double actual = column.number(row);
  // What the result shows, formatted when it is shown: a span's deciding value or its last.
  r.numeric = true;
  r.value = actual;
  return Holds(e.op, actual, expectations_.number(e), expectations_.tolerance(e), column.kind == ColumnKind::kAngle);
}

void ExpectationChecker::Decide(std::size_t i, bool passed, double wall) {
  Outcome& r = outcome(i);
  r.passed = passed;
  r.wall = wall;
  passed_ += passed ? 1 : 0;
  if (keep_decided_) decided_.push_back(static_cast<std::uint32_t>(i));
}

void ExpectationChecker::Check(const StepSnapshot& snapshot) {
  const double t = snapshot.time();
  end_time_ = t;
  const std::size_t n = expectations_.size();
  auto due = [&] { return next_ < n && t >= expectations_.entry(Ordered(next_)).from - kTimeSlack; };
  if (active_.empty() && !due()) return;
  long focus = -1;   // looked up once a step, and only when an expectation needs it
  double wall = -1;  // read once a step, and only when a result is decided
  auto now = [&] { return wall >= 0 ? wall : (wall = WallNow()); };
  for (; due(); ++next_) {
    const std::size_t i = Ordered(next_);
    const ScriptExpectations::Entry& e = expectations_.entry(i);
    if (!e.span) {
      const bool holds = Evaluate(i, snapshot, &focus);
      Decide(i, holds, now());
    } else if (t <= e.to + kTimeSlack) {  // else between two steps: never checked
      active_.push_back(static_cast<std::uint32_t>(i));
    }
  }
  for (std::size_t k = 0; k < active_.size();) {
    const std::size_t i = active_[k];
    const ScriptExpectations::Entry& e = expectations_.entry(i);
    bool decided = false;
    if (t > e.to + kTimeSlack) {
      // Its time is over: an every-step span that got here held, a sometime one did not.
      Decide(i, outcome(i).checked && !e.sometime, now());
      decided = true;
    } else {
      const bool holds = Evaluate(i, snapshot, &focus);
      // An every-step span is decided by its first miss, a sometime span by its first hold.
      if (holds == e.sometime) {
        Decide(i, holds, now());
        decided = true;
      }
    }
    if (decided) {
      active_[k] = active_.back();
      active_.pop_back();
    } else {
      ++k;
    }
  }
}

bool ExpectationChecker::Finish(bool, std::string*) {
  // Spans the flight ended in are over; the expectations no step reached were never checked.
  clock_.Restart();
  const double wall = active_.empty() ? 0 : WallNow();
  for (std::uint32_t i : active_) Decide(i, outcome(i).checked && !expectations_.entry(i).sometime, wall);
  active_.clear();
  return true;
}

ExpectationResult ExpectationChecker::result(std::size_t i) const {
  const Outcome& o = outcome(i);
  ExpectationResult r;
  r.checked = o.checked;
  r.passed = o.passed;
  r.time = o.time;
  r.checks = o.checks;
  r.vessel = names_.word(o.vessel);
  if (o.numeric) {
    r.numeric = true;
    r.value = o.value;
    r.actual = Shown(expectations_.column(expectations_.entry(i)), o.value);
  } else {
    r.actual = names_.word(o.actual);
  }
  r.wall = o.wall;
  return r;
}

}  // namespace sim
