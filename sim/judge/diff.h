// `veltrix-sim diff`: two traces compared row by row on (t, vessel), every column, with tolerances; or
// two saves, or two recordings, compared line by line and word by word, numbers with a tolerance.
#pragma once

#include <map>
#include <string>

namespace sim {

// Two numbers agree when |a - b| <= abs + rel * max(|a|, |b|) (or both are the same non-number).
struct Tolerance {
  double abs = 0;
  double rel = 0;
};

struct DiffOptions {
  std::string a, b;
  Tolerance fallback;                        // --default-tol
  std::map<std::string, Tolerance> columns;  // --tol COLUMN=...
};

// "ABS" or "ABS:REL", each a finite number >= 0.
bool ParseTolerance(const std::string& text, Tolerance* out);
bool WithinTolerance(const std::string& a, const std::string& b, const Tolerance& tol, double* difference);

// The report goes to out. 0 equal within the tolerances, 1 different, 2 the inputs cannot be compared
// (unreadable, headers that differ, rows that do not pair up, a --tol for a column neither has, two kinds
// of file), with the reason in *error.
int DiffTraces(const DiffOptions& options, std::string* out, std::string* error);
// Saves (scenario files) and other text files: line by line, blank-separated words, numbers within
// --default-tol.
int DiffTextFiles(const std::string& a, const std::string& b, const Tolerance& tol, std::string* out,
                  std::string* error);
// Recordings: their scenario.scn, events.log and inputs.log, each as DiffTextFiles does.
int DiffRecordings(const std::string& a, const std::string& b, const Tolerance& tol, std::string* out,
                   std::string* error);

}  // namespace sim
