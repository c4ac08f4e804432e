// Feeds arbitrary bytes to `veltrix-sim diff` as it reads files: two traces (the input, cut at its first
// form feed, against each other and each against itself) and the same two as text, then compares every
// field of the first with its neighbour as diff does; any crash, hang or sanitizer report is a bug.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/files/csv_reader.h"
#include "sim/io/line_reader.h"
#include "sim/judge/diff.h"

namespace {

// The status of one trace comparison; its report is made too, as the command makes it.
int DiffTraces(std::string_view a, std::string_view b, bool json) {
  sim::DiffOptions options;
  options.a = "a.csv";
  options.b = "b.csv";
  options.fallback = {1e-9, 0};
  sim::LineReader ra, rb;
  ra.OpenText(a, options.a);
  rb.OpenText(b, options.b);
  sim::TraceDiff diff;
  std::string error;
  const int status = sim::DiffTraceStreams(options, &ra, &rb, &diff, &error);
  if ((status == 2) == error.empty()) __builtin_trap();  // a refusal always says why, and only a refusal
  if (status != 2 &&
      (json ? sim::TraceDiffJson(options, diff, status) : sim::TraceDiffText(options, diff, status)).empty()) {
    __builtin_trap();
  }
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = text.find('\f');
  const std::string_view a = text.substr(0, cut);
  const std::string_view b = cut == std::string_view::npos ? text : text.substr(cut + 1);
  DiffTraces(a, b, size % 2 == 1);
  // A trace always agrees with itself.
  if (DiffTraces(a, a, false) == 1) __builtin_trap();

  sim::LineReader ta, tb;
  ta.OpenText(a, "a.scn");
  tb.OpenText(b, "b.scn");
  sim::TextDiff text_diff;
  std::string error;
  if ((sim::DiffTextStreams(&ta, &tb, {0, 1e-12}, &text_diff, &error) == 2) == error.empty()) __builtin_trap();

  sim::LineReader lines;
  lines.OpenText(a, "a.csv");
  sim::CsvReader records(&lines);
  std::vector<std::string_view> fields;
  const sim::Tolerance tolerances[] = {{0, 0}, {1e-9, 0}, {0, 1e-12}, {1e300, 1e300}};
  // A bad record ends the reading, as it ends diff's.
  while (records.Next(&fields, &error)) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string_view other = fields[i + 1 < fields.size() ? i + 1 : 0];
      for (const sim::Tolerance& tol : tolerances) {
        for (bool angle : {false, true}) {
          double x = 0, y = 0;
          // Agreement is symmetric, and a field always agrees with itself.
          if (sim::WithinTolerance(fields[i], other, tol, angle, &x) !=
              sim::WithinTolerance(other, fields[i], tol, angle, &y)) {
            __builtin_trap();
          }
          if (!sim::WithinTolerance(fields[i], fields[i], tol, angle, &x)) __builtin_trap();
        }
      }
    }
  }
  return 0;
}
