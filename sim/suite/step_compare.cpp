#include "sim/suite/step_compare.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "sim/files/csv_reader.h"
#include "sim/io/line_reader.h"
#include "sim/io/number.h"

namespace sim {
namespace {

// Two step ends are the same time within this (step ends are whole multiples of their step).
constexpr double kSameTime = 1e-9;

class TraceLines {
 public:
  TraceLines(const std::string& path, const std::string& label) : records_(&lines_), label_(label) {
    std::string why;  // the caller names the trace it cannot read
    ok_ = lines_.Open(path, &why);
  }
  bool ok() const { return ok_; }
  // The next row's fields; false at the end or on a bad record (then error is set; it is never cleared,
  // so a failure on one trace is not lost by reading on in the other).
  bool Next(std::vector<std::string>* fields, std::string* error) {
    std::string why;
    const bool more = records_.Next(fields, &why);
    if (!why.empty()) *error = why;
    return more;
  }
  long line() const { return records_.line(); }
  const std::string& label() const { return label_; }

 private:
  LineReader lines_;
  CsvReader records_;
  std::string label_;
  bool ok_ = false;
};

bool Time(const std::vector<std::string>& fields, double* t) {
  return !fields.empty() && ReadNumber(fields[0], NumberRule{}, t);
}

struct ColumnDifference {
  std::size_t rows = 0;
  std::string first;  // "t = 0.05 s, Probe-1: 0.01 against 0.1"
  double largest = 0;
};

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

}  // namespace

StepComparison CompareStepLengths(const std::string& fine, const std::string& fine_label, const std::string& coarse,
                                  const std::string& coarse_label, const std::map<std::string, Tolerance>& tolerances,
                                  const Tolerance& fallback, std::string* error) {
  StepComparison result;
  TraceLines a(fine, fine_label), b(coarse, coarse_label);
  if (!a.ok() || !b.ok()) {
    *error = "cannot read the trace " + (a.ok() ? coarse : fine);
    return result;
  }
  std::vector<std::string> header_a, header_b, row_a, row_b;
  if (!a.Next(&header_a, error) || !b.Next(&header_b, error)) {
    if (error->empty()) *error = "a trace without a header";
    return result;
  }
  if (header_a != header_b || header_a.size() < 2 || header_a[0] != "t" || header_a[1] != "vessel") {
    *error = fine + " and " + coarse + " are no traces with the same columns";
    return result;
  }
  std::vector<Tolerance> tol(header_a.size(), fallback);
  for (std::size_t c = 0; c < header_a.size(); ++c) {
    auto it = tolerances.find(header_a[c]);
    if (it != tolerances.end()) tol[c] = it->second;
  }
  std::vector<ColumnDifference> differences(header_a.size());
  bool have_a = a.Next(&row_a, error);
  double ta = 0;
  if (have_a && !Time(row_a, &ta)) {
    *error = fine + ":" + std::to_string(a.line()) + ": no time";
    return result;
  }
  while (b.Next(&row_b, error)) {
    double tb = 0;
    if (!Time(row_b, &tb) || row_b.size() != header_b.size()) {
      *error = coarse + ":" + std::to_string(b.line()) + ": not a row of the trace";
      return result;
    }
    // The finer trace's rows before this time are times the coarser one does not have.
    while (have_a && ta < tb - kSameTime) {
      have_a = a.Next(&row_a, error);
      if (have_a && (!Time(row_a, &ta) || row_a.size() != header_a.size())) {
        *error = fine + ":" + std::to_string(a.line()) + ": not a row of the trace";
        return result;
      }
    }
    if (!error->empty()) return result;
    if (!have_a || std::fabs(ta - tb) > kSameTime) continue;  // a time only the coarser one has (its last step)
    if (row_a[1] != row_b[1]) {
      *error = "at t = " + Number(tb) + " s the traces list other vessels (" + row_a[1] + ", " + row_b[1] + ")";
      return result;
    }
    ++result.shared_rows;
    for (std::size_t c = 2; c < header_a.size(); ++c) {
      double difference = 0;
      if (WithinTolerance(row_a[c], row_b[c], tol[c], &difference)) continue;
      ColumnDifference& d = differences[c];
      if (d.rows++ == 0) {
        d.first = "t = " + Number(tb) + " s, " + row_b[1] + ": " + row_b[c] + " against " + row_a[c];
      }
      if (std::isfinite(difference) && difference > d.largest) d.largest = difference;
    }
    // The finer trace's next row: the next vessel of this time, or a later time.
    have_a = a.Next(&row_a, error);
    if (have_a && !Time(row_a, &ta)) {
      *error = fine + ":" + std::to_string(a.line()) + ": no time";
      return result;
    }
  }
  if (!error->empty()) return result;
  result.readable = true;
  std::size_t listed = 0, columns = 0;
  for (std::size_t c = 2; c < header_a.size(); ++c) {
    const ColumnDifference& d = differences[c];
    if (!d.rows) continue;
    ++columns;
    if (listed++ >= 3) continue;
    if (!result.difference.empty()) result.difference += "; ";
    result.difference += header_a[c] + " differs in " + std::to_string(d.rows) + " of " +
                         std::to_string(result.shared_rows) + " shared rows, first at " + d.first + " (tolerance " +
                         Number(tol[c].abs) + (tol[c].rel > 0 ? ":" + Number(tol[c].rel) : "") + "), largest by " +
                         Number(d.largest);
  }
  if (columns > 3) result.difference += "; and " + std::to_string(columns - 3) + " more column(s)";
  if (!result.difference.empty()) {
    result.difference = coarse_label + " against " + fine_label + ": " + result.difference;
  }
  return result;
}

}  // namespace sim
