#include "sim/judge/expectations.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "sim/flight/craft.h"
#include "sim/flight/flight_inputs.h"

namespace sim {
namespace {

// A step meant to end at T may land a rounding error before it (steps end at i * dt): within this it
// counts as ending at T.
constexpr double kTimeSlack = 1e-9;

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

bool Holds(ExpectOp op, double actual, double value, double tol) {
  switch (op) {
    case ExpectOp::kEq: return std::fabs(actual - value) <= tol;
    case ExpectOp::kNe: return !(std::fabs(actual - value) <= tol);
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

bool CompileExpectations(const Script& script, std::vector<Expectation>* out, std::string* error) {
  std::vector<Expectation> compiled;
  for (const ScriptExpectation& e : script.expectations) {
    auto fail = [&](const std::string& message) {
      *error = At(script.path, e.line, message);
      return false;
    };
    Expectation x;
    x.file = script.path;
    x.script = e;
    x.column = FindTraceColumn(e.column);
    if (!x.column) return fail("unknown column '" + e.column + "' (the trace's columns: " + TraceColumnList() + ")");
    switch (x.column->kind) {
      case ColumnKind::kName:
        if (e.op != ExpectOp::kEq && e.op != ExpectOp::kNe) {
          return fail("column '" + e.column + "' holds a name: it takes == or !=, not " + ExpectOpText(e.op));
        }
        if (e.has_tolerance) return fail("column '" + e.column + "' holds a name: it takes no tolerance");
        x.text = e.value == "\"\"" ? std::string() : e.value;
        break;
      case ColumnKind::kState: {
        bool named = false;
        for (int state = 0; state < kPumpStates; ++state) {
          if (e.value == PumpStateName(state)) x.number = state, named = true;
        }
        if (!named && !ParseNumber(e.value, &x.number)) {
          std::string names;
          for (int state = 0; state < kPumpStates; ++state)
            names += std::string(state ? ", " : "") + PumpStateName(state);
          return fail("value '" + e.value + "' for " + e.column + " is neither a number nor a state (" + names + ")");
        }
        break;
      }
      case ColumnKind::kNumber:
      case ColumnKind::kAngle:  // compared as written, as the trace shows it
        if (!ParseNumber(e.value, &x.number)) {
          return fail("value '" + e.value + "' for " + e.column + " is not a finite number");
        }
        break;
    }
    compiled.push_back(std::move(x));
  }
  *out = std::move(compiled);
  return true;
}

std::string ExpectationText(const ScriptExpectation& e) {
  std::string text = e.column + " " + ExpectOpText(e.op) + " " + e.value;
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
  if (!r.passed) return At(x.file, e.line, when + ", " + vessel + ": expected " + what + ", actual " + r.actual);
  if (e.span) {
    return At(x.file, e.line,
              TimeText(e.from, e.to, true) + ", " + vessel + ": " + what + " held after " + std::to_string(r.checks) +
                  " step(s), last " + r.actual);
  }
  return At(x.file, e.line, when + ", " + vessel + ": " + what + " holds, actual " + r.actual);
}

ExpectationChecker::ExpectationChecker(std::vector<Expectation> expectations)
    : expectations_(std::move(expectations)),
      results_(expectations_.size()),
      vessel_index_(expectations_.size(), -1),
      done_(expectations_.size(), false),
      last_(expectations_.size(), 0.0) {}

bool ExpectationChecker::Start(const StepSnapshot& snapshot, std::string*) {
  // Names were checked against the scenario before the flight; here they become indexes once.
  for (std::size_t i = 0; i < expectations_.size(); ++i) {
    const std::string& name = expectations_[i].script.vessel;
    for (std::size_t v = 0; v < snapshot.size() && !name.empty(); ++v) {
      if (snapshot.row(v).vessel == name) vessel_index_[i] = static_cast<long>(v);
    }
  }
  Check(snapshot);
  return true;
}

bool ExpectationChecker::AfterStep(const StepSnapshot& snapshot, std::string*) {
  Check(snapshot);
  return true;
}

void ExpectationChecker::Check(const StepSnapshot& snapshot) {
  const double t = snapshot.time();
  end_time_ = t;
  if (t < next_due_) return;
  long focus = -1;  // looked up once a step, and only when an expectation needs it
  for (std::size_t i = 0; i < expectations_.size(); ++i) {
    if (done_[i]) continue;
    const Expectation& x = expectations_[i];
    const ScriptExpectation& e = x.script;
    if (t < e.from - kTimeSlack) continue;
    if (e.span && t > e.to + kTimeSlack) {
      done_[i] = true;
      continue;
    }
    long index = vessel_index_[i];
    if (index < 0) {
      if (focus < 0) focus = std::max(snapshot.focus(), 0L);
      index = focus;
    }
    const TraceRow& row = snapshot.row(static_cast<std::size_t>(index));
    ExpectationResult& r = results_[i];
    r.checked = true;
    r.time = t;
    ++r.checks;
    r.vessel.assign(row.vessel.data(), row.vessel.size());
    bool holds = false;
    if (x.column->kind == ColumnKind::kName) {
      const std::string_view actual = x.column->text(row);
      holds = (actual == x.text) == (e.op == ExpectOp::kEq);
      r.actual.assign(actual.empty() ? std::string_view("\"\"") : actual);
    } else {
      const double actual = x.column->number(row);
      holds = Holds(e.op, actual, x.number, e.tolerance);
      // Formatted once, when it is what the result shows: a span that holds shows its last value.
      last_[i] = actual;
      if (!holds || !e.span) r.actual = Shown(*x.column, actual);
    }
    r.passed = holds;
    if (!holds || !e.span) done_[i] = true;
  }
  next_due_ = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < expectations_.size(); ++i) {
    if (!done_[i]) next_due_ = std::min(next_due_, expectations_[i].script.from - kTimeSlack);
  }
}

bool ExpectationChecker::Finish(bool, std::string*) {
  for (std::size_t i = 0; i < expectations_.size(); ++i) {
    ExpectationResult& r = results_[i];
    const Expectation& x = expectations_[i];
    if (!r.checked) r.passed = false;
    if (r.checked && r.passed && x.script.span && x.column->kind != ColumnKind::kName) {
      r.actual = Shown(*x.column, last_[i]);
    }
  }
  return true;
}

std::size_t ExpectationChecker::failed() const {
  std::size_t n = 0;
  for (const ExpectationResult& r : results_) n += r.passed ? 0 : 1;
  return n;
}

}  // namespace sim
