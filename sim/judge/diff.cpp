#include "sim/judge/diff.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "sim/files/trace_reader.h"
#include "sim/io/input_file.h"

namespace sim {
namespace {

bool ParseNumber(const std::string& text, double* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  *value = std::strtod(text.c_str(), &end);
  return *end == '\0' && errno != ERANGE;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", value);
  return text;
}

std::string ToleranceText(const Tolerance& tol) { return Number(tol.abs) + (tol.rel > 0 ? ":" + Number(tol.rel) : ""); }

long Find(const std::vector<std::string>& header, const std::string& name) {
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (header[i] == name) return static_cast<long>(i);
  }
  return -1;
}

struct ColumnCount {
  long rows = 0;       // beyond tolerance
  double largest = 0;  // the largest numeric difference seen, within tolerance or not
  bool any = false;    // some field was not byte-equal
};

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t begin = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > begin) words.push_back(line.substr(begin, i - begin));
  }
  return words;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

bool ParseTolerance(const std::string& text, Tolerance* out) {
  const std::size_t colon = text.find(':');
  Tolerance tol;
  const std::string abs = text.substr(0, colon);
  if (!ParseNumber(abs, &tol.abs) || !std::isfinite(tol.abs) || tol.abs < 0) return false;
  if (colon != std::string::npos) {
    const std::string rel = text.substr(colon + 1);
    if (!ParseNumber(rel, &tol.rel) || !std::isfinite(tol.rel) || tol.rel < 0) return false;
  }
  *out = tol;
  return true;
}

bool WithinTolerance(const std::string& a, const std::string& b, const Tolerance& tol, double* difference) {
  *difference = 0;
  if (a == b) return true;
  double x = 0, y = 0;
  if (!ParseNumber(a, &x) || !ParseNumber(b, &y)) return false;  // text, or a number against text
  if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
  if (x == y) return true;  // 1 and 1.0, or two infinities of one sign
  *difference = std::fabs(x - y);
  return *difference <= tol.abs + tol.rel * std::fmax(std::fabs(x), std::fabs(y));
}

int DiffTraces(const DiffOptions& options, std::string* out, std::string* error) {
  CsvFile a, b;
  if (!ReadCsvFile(options.a, &a, error) || !ReadCsvFile(options.b, &b, error)) return 2;
  if (a.header != b.header) {
    std::size_t c = 0;
    while (c < a.header.size() && c < b.header.size() && a.header[c] == b.header[c]) ++c;
    auto name = [c](const CsvFile& f) { return c < f.header.size() ? "'" + f.header[c] + "'" : "nothing"; };
    *error = options.a + ":1 and " + options.b + ":1: the headers differ at column " + std::to_string(c + 1) + " (" +
             name(a) + " in the first, " + name(b) + " in the second)";
    return 2;
  }
  const std::vector<std::string>& header = a.header;
  const long t = Find(header, "t"), vessel = Find(header, "vessel");
  if (t < 0 || vessel < 0) {
    *error = options.a + ":1: a trace has columns 't' and 'vessel', to pair its rows on";
    return 2;
  }
  std::vector<Tolerance> tol(header.size(), options.fallback);
  for (const auto& [column, given] : options.columns) {
    const long c = Find(header, column);
    if (c < 0) {
      *error = "--tol names column '" + column + "', which the traces do not have";
      return 2;
    }
    tol[static_cast<std::size_t>(c)] = given;
  }
  const auto ts = static_cast<std::size_t>(t), vs = static_cast<std::size_t>(vessel);
  std::vector<ColumnCount> counts(header.size());
  long differing_rows = 0;
  std::string first;
  const std::size_t rows = std::min(a.rows.size(), b.rows.size());
  for (std::size_t r = 0; r < rows; ++r) {
    const std::vector<std::string>& ra = a.rows[r];
    const std::vector<std::string>& rb = b.rows[r];
    double dt = 0;
    if (ra[vs] != rb[vs] || !WithinTolerance(ra[ts], rb[ts], tol[ts], &dt)) {
      *error = options.a + ":" + std::to_string(a.lines[r]) + " (t = " + ra[ts] + ", vessel " + ra[vs] + ") and " +
               options.b + ":" + std::to_string(b.lines[r]) + " (t = " + rb[ts] + ", vessel " + rb[vs] +
               "): the rows do not pair up on (t, vessel)";
      return 2;
    }
    bool differs = false;
    for (std::size_t c = 0; c < header.size(); ++c) {
      if (ra[c] == rb[c]) continue;
      double d = 0;
      const bool within = WithinTolerance(ra[c], rb[c], tol[c], &d);
      ColumnCount& count = counts[c];
      count.any = true;
      count.largest = std::fmax(count.largest, d);
      if (within) continue;
      ++count.rows;
      if (!differs && first.empty()) {
        first = "first difference: " + options.a + ":" + std::to_string(a.lines[r]) + " and " + options.b + ":" +
                std::to_string(b.lines[r]) + " (t = " + ra[ts] + ", vessel " + ra[vs] + "), column " + header[c] +
                ": " + ra[c] + " and " + rb[c] +
                (d > 0 ? " (difference " + Number(d) + ", tolerance " + ToleranceText(tol[c]) + ")" : "") + "\n";
      }
      differs = true;
    }
    differing_rows += differs ? 1 : 0;
  }
  if (a.rows.size() != b.rows.size()) {
    const bool a_longer = a.rows.size() > b.rows.size();
    const CsvFile& longer = a_longer ? a : b;
    *error = (a_longer ? options.a : options.b) + ":" + std::to_string(longer.lines[rows]) +
             ": a row the other trace (" + std::to_string(rows) + " rows) does not have";
    return 2;
  }
  std::string by_column;
  for (std::size_t c = 0; c < header.size(); ++c) {
    const ColumnCount& count = counts[c];
    if (!count.any) continue;
    char line[160];
    std::snprintf(line, sizeof line, "  %-16s %8ld of %zu rows beyond %s; largest difference %s\n", header[c].c_str(),
                  count.rows, rows, ToleranceText(tol[c]).c_str(), Number(count.largest).c_str());
    by_column += line;
  }
  if (differing_rows == 0) {
    *out = options.a + " and " + options.b + " agree: " + std::to_string(rows) + " rows, " +
           std::to_string(header.size()) + " columns" +
           (by_column.empty() ? ", byte for byte\n" : " within the tolerances\n" + by_column);
    return 0;
  }
  *out = options.a + " and " + options.b + " differ in " + std::to_string(differing_rows) + " of " +
         std::to_string(rows) + " rows\n" + first + "by column:\n" + by_column;
  return 1;
}

int DiffTextFiles(const std::string& a, const std::string& b, const Tolerance& tol, std::string* out,
                  std::string* error) {
  std::string ta, tb;
  if (!ReadInputFile(a, &ta, error) || !ReadInputFile(b, &tb, error)) return 2;
  const std::vector<std::string> la = Lines(ta), lb = Lines(tb);
  std::string first;
  long differing = 0;
  const std::size_t n = std::max(la.size(), lb.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (i < la.size() && i < lb.size() && la[i] == lb[i]) continue;
    const std::vector<std::string> wa = i < la.size() ? Words(la[i]) : std::vector<std::string>();
    const std::vector<std::string> wb = i < lb.size() ? Words(lb[i]) : std::vector<std::string>();
    std::size_t w = 0;
    double d = 0;
    while (w < wa.size() && w < wb.size() && WithinTolerance(wa[w], wb[w], tol, &d)) ++w;
    if (w == wa.size() && w == wb.size()) continue;  // the same words, numbers within tolerance
    ++differing;
    if (!first.empty()) continue;
    auto word = [w](const std::vector<std::string>& words) {
      return w < words.size() ? "'" + words[w] + "'" : std::string("nothing");
    };
    first = "first difference: line " + std::to_string(i + 1) + ", word " + std::to_string(w + 1) + ": " + word(wa) +
            " in " + a + ", " + word(wb) + " in " + b + "\n";
  }
  if (differing == 0) {
    *out = a + " and " + b + " agree" + (ta == tb ? " byte for byte\n" : " within the tolerance\n");
    return 0;
  }
  *out = a + " and " + b + " differ in " + std::to_string(differing) + " line(s) (" + std::to_string(la.size()) +
         " and " + std::to_string(lb.size()) + " lines)\n" + first;
  return 1;
}

int DiffRecordings(const std::string& a, const std::string& b, const Tolerance& tol, std::string* out,
                   std::string* error) {
  int status = 0;
  for (const char* name : {"scenario.scn", "events.log", "inputs.log"}) {
    std::string said;
    const int one = DiffTextFiles(a + "/" + name, b + "/" + name, tol, &said, error);
    if (one == 2) return 2;
    *out += said;
    status = std::max(status, one);
  }
  return status;
}

}  // namespace sim
