#include "sim/judge/expectations.h"

#include <algorithm>
#include <charconv>
#include <chrono>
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

bool CompileExpectations(const Script& script, std::vector<Expectation>* out, std::string* error) {
  Script copy;
  copy.path = script.path;
  copy.expectations = script.expectations;
  return CompileExpectations(&copy, out, error);
}

bool CompileExpectations(Script* script, std::vector<Expectation>* out, std::string* error) {
  std::vector<Expectation> compiled;
  compiled.reserve(script->expectations.size());
  for (ScriptExpectation& written : script->expectations) {
    Expectation x;
    x.file = script->path;
    x.script = std::move(written);
    const ScriptExpectation& e = x.script;
    auto fail = [&](const std::string& message) {
      *error = At(script->path, e.line, message);
      return false;
    };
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
  std::vector<ScriptExpectation>().swap(script->expectations);
  *out = std::move(compiled);
  return true;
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

int ExpectationNameWidth(const std::vector<Expectation>& expectations) {
  int last = 0;
  for (const Expectation& x : expectations) last = std::max(last, x.script.line);
  return std::max(3, static_cast<int>(std::to_string(last).size()));
}

ExpectationChecker::ExpectationChecker(std::vector<Expectation> expectations)
    : expectations_(std::move(expectations)),
      results_(expectations_.size()),
      vessel_index_(expectations_.size(), -1),
      last_(expectations_.size(), 0.0),
      order_(expectations_.size()) {
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<std::uint32_t>(i);
  // Stable, so expectations that start together are checked in file order; a script written in time
  // order needs no sort at all.
  auto earlier = [this](std::uint32_t a, std::uint32_t b) {
    return expectations_[a].script.from < expectations_[b].script.from;
  };
  if (!std::is_sorted(order_.begin(), order_.end(), earlier)) std::stable_sort(order_.begin(), order_.end(), earlier);
}

double ExpectationChecker::WallNow() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count() - start_wall_;
}

bool ExpectationChecker::Start(const StepSnapshot& snapshot, std::string*) {
  start_wall_ = 0;
  start_wall_ = WallNow();
  // Names were checked against the scenario before the flight; here they become indexes once.
  std::vector<std::pair<std::string_view, long>> names;
  for (std::size_t v = 0; v < snapshot.size(); ++v) names.emplace_back(snapshot.row(v).vessel, static_cast<long>(v));
  // The last vessel of a name wins, as it always has; a sorted list keeps a million lookups cheap.
  std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < expectations_.size(); ++i) {
    const std::string& name = expectations_[i].script.vessel;
    if (name.empty()) continue;
    auto it = std::upper_bound(names.begin(), names.end(), std::string_view(name),
                               [](std::string_view n, const auto& entry) { return n < entry.first; });
    if (it != names.begin() && (it - 1)->first == name) vessel_index_[i] = (it - 1)->second;
  }
  Check(snapshot);
  return true;
}

bool ExpectationChecker::AfterStep(const StepSnapshot& snapshot, std::string*) {
  Check(snapshot);
  return true;
}

bool ExpectationChecker::Evaluate(std::size_t i, const StepSnapshot& snapshot, long* focus) {
  const Expectation& x = expectations_[i];
  const ScriptExpectation& e = x.script;
  long index = vessel_index_[i];
  if (index < 0) {
    if (*focus < 0) *focus = std::max(snapshot.focus(), 0L);
    index = *focus;
  }
  const TraceRow& row = snapshot.row(static_cast<std::size_t>(index));
  ExpectationResult& r = results_[i];
  r.checked = true;
  r.time = snapshot.time();
  ++r.checks;
  r.vessel.assign(row.vessel.data(), row.vessel.size());
  if (x.column->kind == ColumnKind::kName) {
    const std::string_view actual = x.column->text(row);
    r.actual.assign(actual.empty() ? std::string_view("\"\"") : actual);
    return (actual == x.text) == (e.op == ExpectOp::kEq);
  }
  const double actual = x.column->number(row);
  const bool holds = Holds(e.op, actual, x.number, e.tolerance, x.column->kind == ColumnKind::kAngle);
  // Formatted once, when it is what the result shows: a span shows its deciding value or its last.
  last_[i] = actual;
  r.numeric = true;
  r.value = actual;
  if (!e.span || holds == e.sometime) r.actual = Shown(*x.column, actual);
  return holds;
}

void ExpectationChecker::Decide(std::size_t i, bool passed, double wall) {
  ExpectationResult& r = results_[i];
  r.passed = passed;
  r.wall = wall;
  decided_.push_back(static_cast<std::uint32_t>(i));
}

void ExpectationChecker::EndSpan(std::size_t i, double wall) {
  const Expectation& x = expectations_[i];
  ExpectationResult& r = results_[i];
  if (r.checked && x.column->kind != ColumnKind::kName) r.actual = Shown(*x.column, last_[i]);
  Decide(i, r.checked && !x.script.sometime, wall);
}

void ExpectationChecker::Check(const StepSnapshot& snapshot) {
  const double t = snapshot.time();
  end_time_ = t;
  if (active_.empty() && (next_ == order_.size() || t < expectations_[order_[next_]].script.from - kTimeSlack)) return;
  long focus = -1;   // looked up once a step, and only when an expectation needs it
  double wall = -1;  // read once a step, and only when a result is decided
  auto now = [&] { return wall >= 0 ? wall : (wall = WallNow()); };
  while (next_ < order_.size() && t >= expectations_[order_[next_]].script.from - kTimeSlack) {
    const std::size_t i = order_[next_++];
    const ScriptExpectation& e = expectations_[i].script;
    if (e.span && t > e.to + kTimeSlack) continue;  // between two steps: never checked
    if (e.span) {
      active_.push_back(static_cast<std::uint32_t>(i));
    } else {
      const bool holds = Evaluate(i, snapshot, &focus);
      Decide(i, holds, now());
    }
  }
  for (std::size_t k = 0; k < active_.size();) {
    const std::size_t i = active_[k];
    const ScriptExpectation& e = expectations_[i].script;
    bool decided = false;
    if (t > e.to + kTimeSlack) {
      EndSpan(i, now());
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
  const double wall = active_.empty() ? 0 : WallNow();
  for (std::uint32_t i : active_) EndSpan(i, wall);
  active_.clear();
  return true;
}

std::size_t ExpectationChecker::failed() const {
  std::size_t n = 0;
  for (const ExpectationResult& r : results_) n += r.passed ? 0 : 1;
  return n;
}

}  // namespace sim
