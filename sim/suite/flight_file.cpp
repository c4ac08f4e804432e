/*
 * Parses a flight file into a SuiteFlight, and a comma-separated list of step lengths into
 * numbers. ReadFlightFile loads the text under a size limit and goes through it line by line: it
 * cuts the comment, splits KEY = VALUE, refuses a repeated key and then checks the value by its
 * key. Both parsers fill a local result and move it to the caller only on success, so a failure
 * leaves the caller's output as it was. ParseStepLengths also serves the dt key, whose message
 * then gains the file and line.
 */
#include "sim/suite/flight_file.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "sim/files/trace_columns.h"
#include "sim/io/input_file.h"
#include "sim/io/number.h"

namespace sim {
namespace {

// A flight file is a few lines; anything near this size is not one.
constexpr std::size_t kMaxFlightFileBytes = 64 << 10;

std::string Trim(const std::string& text) {
  // The carriage return is in the set so that files with CRLF line ends read the same.
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool Positive(const std::string& text, double* out) {
  double value = 0;
  // Zero is refused along with negative numbers; in SuiteFlight an fps or timeout of 0 already
  // means that none was given.
  if (!ReadNumber(text, NumberRule{}, &value) || value <= 0) return false;
  *out = value;
  return true;
}

// A path in a flight file is relative to the file's folder.
std::string Beside(const std::string& flight_file, const std::string& path) {
  const std::filesystem::path p(path);
  if (p.is_absolute()) return path;
  // For flights/demo.flight, the path ../scn/a.scn becomes scn/a.scn under the current folder. The
  // ".." is resolved in the text alone, so the file need not exist.
  return std::filesystem::absolute(std::filesystem::path(flight_file).parent_path() / p).lexically_normal().string();
}

const char kKeys[] = "scenario, script, until, dt, fps, modules, data, timeout, tol COLUMN, default-tol";

}  // namespace

bool ParseStepLengths(const std::string& text, std::vector<double>* out, std::string* error) {
  std::vector<double> dts;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string item = Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    double dt = 0;
    if (!Positive(item, &dt)) {
      *error = "step length '" + item + "' is not a positive number of seconds (in '" + text + "')";
      return false;
    }
    // Compared as numbers, not text, so 0.02 and 0.020 count as the same step.
    if (std::find(dts.begin(), dts.end(), dt) != dts.end()) {
      *error = "step length " + item + " is given twice (in '" + text + "')";
      return false;
    }
    dts.push_back(dt);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  *out = std::move(dts);
  return true;
}

bool ReadFlightFile(const std::string& path, SuiteFlight* out, std::string* error) {
  std::string text;
  if (!ReadInputFile(path, &text, error, kMaxFlightFileBytes)) return false;
  // A UTF-8 byte order mark would otherwise become part of the first key.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  SuiteFlight flight;
  flight.source = path;
  std::set<std::string> seen;
  long line_no = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t newline = text.find('\n', start);
    // A last line without a newline ends at the text's end; start then passes the size and the
    // loop stops.
    if (newline == std::string::npos) newline = text.size();
    std::string line = text.substr(start, newline - start);
    start = newline + 1;
    ++line_no;
    auto fail = [&](const std::string& message) {
      *error = AtLine(path, line_no, message);
      return false;
    };
    // Checked before the comment is cut, so a NUL inside a comment is refused too.
    if (line.find('\0') != std::string::npos) return fail("holds a NUL byte");
    // A # starts a comment anywhere in the line, so no value can contain one.
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    // Only the first = splits the line; later ones belong to the value.
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) return fail("expected KEY = VALUE, got '" + line + "'");
    const std::string key = Trim(line.substr(0, equals));
    const std::string value = Trim(line.substr(equals + 1));
    if (key.empty()) return fail("a key is missing before '='");
    if (!seen.insert(key).second) return fail("key '" + key + "' is given twice");
    if (value.empty()) return fail("key '" + key + "' needs a value");
    if (key == "scenario") {
      flight.scenario = Beside(path, value);
    } else if (key == "script") {
      flight.script = Beside(path, value);
      // Kept relative when the value is: flights/demo.flight with script = demo.inp shows
      // flights/demo.inp.
      flight.script_shown =
          std::filesystem::path(value).is_absolute()
              ? value
              : (std::filesystem::path(path).parent_path() / value).lexically_normal().generic_string();
    } else if (key == "modules") {
      flight.modules = Beside(path, value);
    } else if (key == "data") {
      flight.data = Beside(path, value);
    } else if (key == "until") {
      if (!Positive(value, &flight.until)) return fail("until needs a positive number of seconds, not '" + value + "'");
    } else if (key == "timeout") {
      if (!Positive(value, &flight.timeout))
        return fail("timeout needs a positive number of seconds, not '" + value + "'");
    } else if (key == "fps") {
      if (value == "none") {
        flight.no_frames = true;
      } else if (!Positive(value, &flight.fps)) {
        return fail("fps needs a positive number of frames a second or none, not '" + value + "'");
      }
    } else if (key == "dt") {
      std::string why;
      if (!ParseStepLengths(value, &flight.dts, &why)) return fail(why);
    } else if (key == "default-tol") {
      if (!ParseTolerance(value, &flight.default_tolerance)) {
        return fail("default-tol needs ABS or ABS:REL, each a finite number >= 0, not '" + value + "'");
      }
    } else if (key.compare(0, 4, "tol ") == 0) {
      // A bare "tol" lacks the space the prefix needs and ends up as an unknown key. Column t is
      // refused because rows are matched by time, not compared by it.
      const std::string column = Trim(key.substr(4));
      if (!FindTraceColumn(column) || column == "t") {
        return fail("tol names no column the step lengths are compared by: '" + column +
                    "' (the trace's columns: " + TraceColumnList() + ", less t)");
      }
      Tolerance tol;
      if (!ParseTolerance(value, &tol)) {
        return fail("tol " + column + " needs ABS or ABS:REL, each a finite number >= 0, not '" + value + "'");
      }
      flight.tolerances[column] = tol;
    } else {
      return fail("unknown key '" + key + "' (the keys: " + kKeys + ")");
    }
  }
  // The scenario is the one key a file must have; this can be known only after the last line.
  if (flight.scenario.empty()) {
    *error = AtLine(path, 0, "names no scenario (scenario = FILE)");
    return false;
  }
  *out = std::move(flight);
  return true;
}

}  // namespace sim
