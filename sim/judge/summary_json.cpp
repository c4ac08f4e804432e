#include "sim/judge/summary_json.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "sim/files/trace_columns.h"
#include "sim/flight/craft.h"
#include "sim/flight/flight.h"
#include "sim/flight/snapshot_rows.h"
#include "sim/flight/version.h"
#include "sim/io/input_file.h"
#include "sim/judge/expectations.h"
#include "sim/judge/sha256.h"

namespace sim {
namespace {

using nlohmann::ordered_json;  // keys in the documented order, so a person can read the file too

// Whole numbers as integers (a state, a flag, 1080 kg); one that is not finite becomes null.
ordered_json Number(double value) {
  if (std::fabs(value) < 9e15 && value == std::floor(value)) return static_cast<long long>(value);
  return value;
}

ordered_json Row(const TraceRow& row) {
  ordered_json out = ordered_json::object();
  for (std::size_t i = 0; i < TraceColumnCount(); ++i) {
    const TraceColumn& column = TraceColumns()[i];
    if (column.kind == ColumnKind::kName) {
      out[column.name] = std::string(column.text(row));
    } else {
      out[column.name] = Number(column.number(row));
    }
    if (column.kind == ColumnKind::kState) out["pump_state_name"] = PumpStateName(row.pump_state);
  }
  return out;
}

ordered_json ExpectationItem(const ExpectationChecker& checker, std::size_t i, int width) {
  const Expectation& x = checker.expectations()[i];
  const ScriptExpectation& e = x.script;
  const ExpectationResult& r = checker.results()[i];
  ordered_json item;
  item["file"] = x.file;
  item["line"] = e.line;
  item["name"] = ExpectationName(x, width);
  item["from"] = e.from;
  item["to"] = e.to;
  item["span"] = e.span;
  item["sometime"] = e.sometime;
  item["vessel"] = r.vessel.empty() ? ordered_json(e.vessel.empty() ? nullptr : ordered_json(e.vessel))
                                    : ordered_json(r.vessel);
  item["column"] = e.column;
  item["op"] = ExpectOpText(e.op);
  item["value"] = e.value;
  item["tolerance"] = e.has_tolerance ? ordered_json(e.tolerance) : ordered_json(nullptr);
  item["checked"] = r.checked;
  item["passed"] = r.passed;
  item["t"] = r.checked ? ordered_json(r.time) : ordered_json(nullptr);
  if (!r.checked) {
    item["actual"] = nullptr;
  } else if (r.numeric) {
    item["actual"] = Number(r.value);
    if (x.column->kind == ColumnKind::kState) item["actual_name"] = r.actual;
  } else {
    item["actual"] = r.actual;
  }
  item["wall"] = r.wall;
  item["message"] = DescribeResult(x, r, checker.end_time());
  return item;
}

// A value as dump(2) writes it inside an object `level` spaces in.
std::string Dumped(const ordered_json& value, std::size_t level) {
  const std::string text = value.dump(2, ' ', false, ordered_json::error_handler_t::replace);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '\n') out.append(level, ' ');
  }
  return out;
}

}  // namespace

bool DigestInputs(const RunOptions& options, std::vector<InputDigest>* out, std::string* error) {
  std::vector<InputDigest> inputs;
  if (!options.scenario.empty()) inputs.push_back({"scenario", options.scenario, "", 0});
  if (!options.script.empty()) inputs.push_back({"script", options.script, "", 0});
  if (!options.playback_dir.empty()) {
    inputs.push_back({"recording scenario", options.playback_dir + "/scenario.scn", "", 0});
    inputs.push_back({"recording events", options.playback_dir + "/events.log", "", 0});
    inputs.push_back({"recording inputs", options.playback_dir + "/inputs.log", "", 0});
  }
  for (InputDigest& input : inputs) {
    std::string text;
    if (!ReadInputFile(input.path, &text, error)) return false;
    input.sha256 = Sha256Hex(text);
    input.bytes = text.size();
  }
  *out = std::move(inputs);
  return true;
}

bool WriteSummaryJson(const SummaryContext& c, Flight& flight, const ExpectationChecker& checker, OutcomeStream* out) {
  const RunOptions& options = *c.options;
  const FlightSummary& s = flight.summary();
  ordered_json doc;
  doc["version"] = kSummaryJsonVersion;
  doc["program"]["name"] = "veltrix-sim";
  doc["program"]["version"] = std::string(kVersion);
  doc["status"] = c.status;
  ordered_json in = ordered_json::array();
  for (const InputDigest& input : *c.inputs) {
    ordered_json item;
    item["role"] = input.role;
    item["path"] = input.path;
    item["bytes"] = input.bytes;
    item["sha256"] = input.sha256;
    in.push_back(std::move(item));
  }
  doc["inputs"] = std::move(in);
  ordered_json& run = doc["run"];
  run["started"] = c.started;
  run["dt"] = options.dt;
  run["until"] = options.until;
  run["steps"] = s.steps;
  run["time_flown"] = s.time;
  run["wall_time"] = c.wall;
  run["flight_wall_time"] = s.flight_wall;
  // The figure the console and the report give: the flight's own wall time, without start-up and outputs.
  run["speed"] = s.flight_wall > 0 ? ordered_json(s.time / s.flight_wall) : ordered_json(nullptr);
  run["replay"] = !options.playback_dir.empty();
  run["recorded_events"] = s.events;
  run["propellant_used"] = s.propellant_used;
  ordered_json vessels = ordered_json::array();
  PumpProbe probe;
  for (const auto& vessel : flight.simulation().world().vessels()) {
    ordered_json v = Row(MakeTraceRow(flight.simulation(), *vessel, &probe));
    v["class"] = vessel->class_name();
    vessels.push_back(std::move(v));
  }
  doc["vessels"] = std::move(vessels);
  ordered_json events = ordered_json::array();
  for (const RecordedEvent& e : flight.simulation().flight_log().event_log()) {
    ordered_json item;
    item["t"] = e.time;
    item["vessel"] = e.vessel;
    item["type"] = e.type;
    item["text"] = e.text;
    events.push_back(std::move(item));
  }
  doc["events"] = std::move(events);
  // The library escapes every string; bytes that are not UTF-8 (a path as the system gave it) are
  // replaced rather than making the whole file unreadable. The expectations go one at a time: a million
  // of them never sit in memory as one document.
  if (!out->Add("{")) return false;
  const char* separator = "\n";
  for (const auto& [key, value] : doc.items()) {
    if (!out->Add(separator + std::string("  ") + ordered_json(key).dump() + ": " + Dumped(value, 2))) return false;
    separator = ",\n";
  }
  const std::size_t n = checker.results().size();
  if (!out->Add(",\n  \"expectations\": " + std::string(n ? "[" : "[]"))) return false;
  const int width = ExpectationNameWidth(checker.expectations());
  for (std::size_t i = 0; i < n; ++i) {
    if (!out->Add(std::string(i ? "," : "") + "\n    " + Dumped(ExpectationItem(checker, i, width), 4))) return false;
  }
  if (n && !out->Add("\n  ]")) return false;
  ordered_json tail;
  tail["expectations_failed"] = checker.failed();
  tail["files"] = *c.files;
  for (const auto& [key, value] : tail.items()) {
    if (!out->Add(",\n  " + ordered_json(key).dump() + ": " + Dumped(value, 2))) return false;
  }
  return out->Add("\n}\n");
}

}  // namespace sim
