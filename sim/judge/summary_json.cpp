#include "sim/judge/summary_json.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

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

// One expectation's object, written straight as text: a million of them are most of a large file, and
// building each as a document to print it cost ten times as much. The same shape and escaping as the
// library's dump(2) four spaces in: strings as JSON wants them, bytes that are not UTF-8 as U+FFFD.
class ItemWriter {
 public:
  explicit ItemWriter(std::string* out) : out_(out) {}
  void Key(const char* key) {
    out_->append(first_ ? "{\n      \"" : ",\n      \"");
    out_->append(key);
    out_->append("\": ");
    first_ = false;
  }
  void String(const char* key, std::string_view text) {
    Key(key);
    Quoted(text);
  }
  void Null(const char* key) { Key(key), out_->append("null"); }
  void Bool(const char* key, bool value) { Key(key), out_->append(value ? "true" : "false"); }
  void Integer(const char* key, long long value) { Key(key), out_->append(std::to_string(value)); }
  // As the library prints a double: the shortest form that reads back, with ".0" on a whole one; a
  // value that is not finite is null.
  void Double(const char* key, double value) {
    Key(key);
    if (!std::isfinite(value)) {
      out_->append("null");
      return;
    }
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    const std::string_view written(text, static_cast<std::size_t>(result.ptr - text));
    out_->append(written);
    if (written.find_first_of(".e") == std::string_view::npos) out_->append(".0");
  }
  // Whole numbers as integers, as the summary's other numbers.
  void Number(const char* key, double value) {
    if (std::fabs(value) < 9e15 && value == std::floor(value)) {
      Integer(key, static_cast<long long>(value));
    } else {
      Double(key, value);
    }
  }
  void End() { out_->append("\n    }"); }

 private:
  void Quoted(std::string_view text) {
    out_->push_back('"');
    for (std::size_t i = 0; i < text.size();) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c >= 0x80) {
        const std::size_t n = Utf8Length(text, i);
        if (n == 0) {
          out_->append("\xEF\xBF\xBD");
          ++i;
        } else {
          out_->append(text.substr(i, n));
          i += n;
        }
        continue;
      }
      switch (c) {
        case '"': out_->append("\\\""); break;
        case '\\': out_->append("\\\\"); break;
        case '\b': out_->append("\\b"); break;
        case '\f': out_->append("\\f"); break;
        case '\n': out_->append("\\n"); break;
        case '\r': out_->append("\\r"); break;
        case '\t': out_->append("\\t"); break;
        default:
          if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out_->append(escaped);
          } else {
            out_->push_back(static_cast<char>(c));
          }
      }
      ++i;
    }
    out_->push_back('"');
  }
  // The length of the well-formed UTF-8 sequence at text[i], or 0.
  static std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
    if (n == 0 || c >= 0xF5 || i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    }
    const auto c1 = static_cast<unsigned char>(text[i + 1]);
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F)) {
      return 0;  // overlong, a surrogate, or past U+10FFFF
    }
    return n;
  }

  std::string* out_;
  bool first_ = true;
};

void AppendExpectationItem(const ExpectationChecker& checker, std::size_t i, int width, std::string* out) {
  const Expectation x = checker.expectation(i);
  const ScriptExpectation& e = x.script;
  const ExpectationResult r = checker.result(i);
  ItemWriter item(out);
  item.String("file", x.file);
  item.Integer("line", e.line);
  item.String("name", ExpectationName(x, width));
  item.Double("from", e.from);
  item.Double("to", e.to);
  item.Bool("span", e.span);
  item.Bool("sometime", e.sometime);
  const std::string& vessel = r.vessel.empty() ? e.vessel : r.vessel;
  if (vessel.empty()) {
    item.Null("vessel");
  } else {
    item.String("vessel", vessel);
  }
  item.String("column", e.column);
  item.String("op", ExpectOpText(e.op));
  item.String("value", e.value);
  if (e.has_tolerance) {
    item.Double("tolerance", e.tolerance);
  } else {
    item.Null("tolerance");
  }
  item.Bool("checked", r.checked);
  item.Bool("passed", r.passed);
  if (r.checked) {
    item.Double("t", r.time);
  } else {
    item.Null("t");
  }
  if (!r.checked) {
    item.Null("actual");
  } else if (r.numeric) {
    item.Number("actual", r.value);
    if (x.column->kind == ColumnKind::kState) item.String("actual_name", r.actual);
  } else {
    item.String("actual", r.actual);
  }
  item.Double("wall", r.wall);
  item.String("message", DescribeResult(x, r, checker.end_time()));
  item.End();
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
  const std::size_t n = checker.size();
  if (!out->Add(",\n  \"expectations\": " + std::string(n ? "[" : "[]"))) return false;
  const int width = ExpectationNameWidth(checker.expectations());
  std::string item;
  for (std::size_t i = 0; i < n; ++i) {
    item.assign(i ? ",\n    " : "\n    ");
    AppendExpectationItem(checker, i, width, &item);
    if (!out->Add(item)) return false;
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
