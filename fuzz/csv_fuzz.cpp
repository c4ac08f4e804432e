// Feeds arbitrary bytes to the CSV reader `veltrix-sim diff` reads traces with, and compares every
// field it yields with its neighbour as diff does; any crash, hang or sanitizer report is a bug.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sim/files/trace_reader.h"
#include "sim/judge/diff.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  sim::CsvFile csv;
  std::string error;
  if (!sim::ParseCsv(text, "fuzz.csv", &csv, &error)) {
    if (error.compare(0, 9, "fuzz.csv:") != 0) __builtin_trap();
    return 0;
  }
  if (csv.rows.size() != csv.lines.size()) __builtin_trap();
  const sim::Tolerance tolerances[] = {{0, 0}, {1e-9, 0}, {0, 1e-12}, {1e300, 1e300}};
  for (const std::vector<std::string>& row : csv.rows) {
    if (row.size() != csv.header.size()) __builtin_trap();
    for (std::size_t i = 0; i < row.size(); ++i) {
      const std::string& other = i + 1 < row.size() ? row[i + 1] : csv.header[i];
      for (const sim::Tolerance& tol : tolerances) {
        double a = 0, b = 0;
        // Agreement is symmetric, and a field always agrees with itself.
        if (sim::WithinTolerance(row[i], other, tol, &a) != sim::WithinTolerance(other, row[i], tol, &b)) {
          __builtin_trap();
        }
        if (!sim::WithinTolerance(row[i], row[i], tol, &a)) __builtin_trap();
      }
    }
  }
  return 0;
}
