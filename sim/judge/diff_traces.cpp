// Two traces compared as they stream: a row of each at a time, paired in order on (t, vessel).
#include <cmath>
#include <vector>

#include "sim/files/csv_reader.h"
#include "sim/files/trace_columns.h"
#include "sim/io/line_reader.h"
#include "sim/judge/diff.h"

namespace sim {
namespace {

// The leftmost match wins when a name repeats. The result is signed so that -1 can mean absent,
// and callers test for that before casting it to an index.
long Find(const std::vector<std::string>& header, const std::string& name) {
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (header[i] == name) return static_cast<long>(i);
  }
  return -1;
}

// The next record, views valid until the next Read; false at the end (error empty) or with the reason.
bool Read(CsvReader* in, std::size_t width, std::vector<std::string_view>* fields, std::string* error) {
  if (!in->Next(fields, error)) return false;
  // Rows of the header's width are what let the comparison index both records by header column
  // with no bounds check of its own.
  if (width > 0 && fields->size() != width) {
    *error = in->path() + ":" + std::to_string(in->line()) + ": " + std::to_string(fields->size()) +
             " fields, the header has " + std::to_string(width);
    return false;
  }
  return true;
}

bool ReadHeader(CsvReader* in, std::vector<std::string>* header, std::string* error) {
  if (!in->Next(header, error)) {
    // Next failing with no reason means the input ended. A reason it did give is kept.
    if (error->empty()) *error = in->path() + ": the file is empty: no header";
    return false;
  }
  return true;
}

bool IsAngle(const std::string& column) {
  // A column the trace table does not know is compared as a plain value, not on the circle.
  const TraceColumn* known = FindTraceColumn(column);
  return known && known->kind == ColumnKind::kAngle;
}

}  // namespace

// Returns 0 when no row differs beyond tolerance, 1 when some do, and 2 with the reason in error.
// Rows are taken in lockstep with no resynchronising, so a row present in only one trace ends the
// comparison instead of being skipped.
int DiffTraceStreams(const DiffOptions& options, LineReader* a_lines, LineReader* b_lines, TraceDiff* out,
                     std::string* error) {
  CsvReader a_records(a_lines), b_records(b_lines);
  CsvReader *a = &a_records, *b = &b_records;
  std::vector<std::string> header, other;
  if (!ReadHeader(a, &header, error) || !ReadHeader(b, &other, error)) return 2;
  if (header != other) {
    // Stops at the first mismatch or at the end of the shorter header: t,vessel,x against t,vessel
    // gives c = 2, reported as column 3, 'x' against nothing.
    std::size_t c = 0;
    while (c < header.size() && c < other.size() && header[c] == other[c]) ++c;
    auto name = [c](const std::vector<std::string>& h) { return c < h.size() ? "'" + h[c] + "'" : "nothing"; };
    *error = options.a + ":1 and " + options.b + ":1: the headers differ at column " + std::to_string(c + 1) + " (" +
             name(header) + " in the first, " + name(other) + " in the second)";
    return 2;
  }
  const long t = Find(header, "t"), vessel = Find(header, "vessel");
  if (t < 0 || vessel < 0) {
    *error = options.a + ":1: a trace has columns 't' and 'vessel', to pair its rows on";
    return 2;
  }
  // Filled locally and moved to out only at the end, so a return of 2 leaves the caller's diff
  // untouched.
  TraceDiff diff;
  for (const std::string& name : header) {
    ColumnDiff column;
    column.name = name;
    column.tol = options.fallback;
    column.angle = IsAngle(name);
    diff.columns.push_back(column);
  }
  for (const auto& [column, given] : options.columns) {
    const long c = Find(header, column);
    if (c < 0) {
      *error = "--tol names column '" + column + "', which the traces do not have";
      return 2;
    }
    diff.columns[static_cast<std::size_t>(c)].tol = given;
  }
  for (const std::string& column : options.ignored) {
    const long c = Find(header, column);
    if (c < 0) {
      *error = "--ignore names column '" + column + "', which the traces do not have";
      return 2;
    }
    // This skips only the cell comparison: an ignored t or vessel must still pair up.
    diff.columns[static_cast<std::size_t>(c)].ignored = true;
  }

  const auto ts = static_cast<std::size_t>(t), vs = static_cast<std::size_t>(vessel);
  const std::size_t width = header.size();
  std::vector<std::string_view> fa, fb;
  for (;;) {
    // False means either the end or a failure, and only the error text tells them apart, so it has
    // to be empty before the read.
    const bool more_a = Read(a, width, &fa, error);
    if (!error->empty()) return 2;
    const bool more_b = Read(b, width, &fb, error);
    if (!error->empty()) return 2;
    if (!more_a || !more_b) {
      if (more_a == more_b) break;
      // diff.rows counts the pairs so far, which is the shorter trace's length: with 3 rows
      // against 5, the fourth row of the longer is reported.
      CsvReader* longer = more_a ? a : b;
      *error = longer->path() + ":" + std::to_string(longer->line()) + ": a row the other trace (" +
               std::to_string(diff.rows) + " rows) does not have";
      return 2;
    }
    double dt = 0;
    // The vessel must match as text, while t may differ within its own column's tolerance.
    if (fa[vs] != fb[vs] || !WithinTolerance(fa[ts], fb[ts], diff.columns[ts].tol, &dt)) {
      *error = a->path() + ":" + std::to_string(a->line()) + " (t = " + std::string(fa[ts]) + ", vessel " +
               std::string(fa[vs]) + ") and " + b->path() + ":" + std::to_string(b->line()) +
               " (t = " + std::string(fb[ts]) + ", vessel " + std::string(fb[vs]) +
               "): the rows do not pair up on (t, vessel)";
      return 2;
    }
    ++diff.rows;
    bool differs = false;
    for (std::size_t c = 0; c < width; ++c) {
      // Identical text needs no parsing, and makes nan against nan equal.
      if (fa[c] == fb[c]) continue;
      ColumnDiff& column = diff.columns[c];
      if (column.ignored) continue;
      double d = 0;
      const bool within = WithinTolerance(fa[c], fb[c], column.tol, column.angle, &d);
      // Set even when the difference is within tolerance.
      column.any = true;
      // A NaN difference stays the largest: it says the comparison met a number against a non-number.
      if (std::isnan(d) || std::isnan(column.largest)) {
        column.largest = std::nan("");
      } else {
        // fmax drops a NaN operand (fmax(NaN, 2) is 2), so without the branch above a later
        // ordinary difference would erase the NaN.
        column.largest = std::fmax(column.largest, d);
      }
      if (within) continue;
      ++column.beyond;
      if (!diff.has_first) {
        diff.has_first = true;
        // The fields are copied because the views die at the next Read.
        diff.first = TraceDiff::First{a->line(),           b->line(),   std::string(fa[ts]),
                                      std::string(fa[vs]), column.name, std::string(fa[c]),
                                      std::string(fb[c]),  d,           column.tol};
      }
      differs = true;
    }
    // A row counts once however many of its columns are beyond tolerance.
    diff.differing_rows += differs ? 1 : 0;
  }
  *out = std::move(diff);
  return out->differing_rows > 0 ? 1 : 0;
}

int DiffTraces(const DiffOptions& options, std::string* out, std::string* error) {
  LineReader a, b;
  if (!a.Open(options.a, error) || !b.Open(options.b, error)) return 2;
  TraceDiff diff;
  const int status = DiffTraceStreams(options, &a, &b, &diff, error);
  if (status == 2) return 2;
  *out += options.json ? TraceDiffJson(options, diff, status) : TraceDiffText(options, diff, status);
  return status;
}

}  // namespace sim
