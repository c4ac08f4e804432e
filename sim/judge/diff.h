// `veltrix-sim diff`: two traces compared row by row on (t, vessel), every column, with tolerances; or
// two saves, or two recordings, compared line by line and word by word, numbers with a tolerance. Every
// input is read as it streams: memory holds a row of each, whatever the files' size.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class LineReader;

// Two numbers agree when |a - b| <= abs + rel * max(|a|, |b|) (or both are the same non-number).
struct Tolerance {
  double abs = 0;
  double rel = 0;
};

struct DiffOptions {
  std::string a, b;
  Tolerance fallback;                        // --default-tol
  std::map<std::string, Tolerance> columns;  // --tol COLUMN=...
  std::set<std::string> ignored;             // --ignore COLUMN
  bool json = false;                         // --json
};

// "ABS" or "ABS:REL", each a finite number >= 0.
bool ParseTolerance(const std::string& text, Tolerance* out);
// Whether two fields agree; *difference is |a - b| for two numbers that differ (taken on the circle,
// modulo 360, for an angle), NaN when one of them is NaN and the other not, and 0 otherwise.
bool WithinTolerance(std::string_view a, std::string_view b, const Tolerance& tol, bool angle, double* difference);
inline bool WithinTolerance(std::string_view a, std::string_view b, const Tolerance& tol, double* difference) {
  return WithinTolerance(a, b, tol, false, difference);
}

// One column of a trace comparison.
struct ColumnDiff {
  std::string name;
  Tolerance tol;
  bool angle = false;    // compared on the circle
  bool ignored = false;  // --ignore: not compared
  long beyond = 0;       // rows beyond the tolerance
  double largest = 0;    // the largest difference seen, within tolerance or not; NaN once one was NaN
  bool any = false;      // some field was not byte-equal
};

struct TraceDiff {
  long rows = 0;
  long differing_rows = 0;
  std::vector<ColumnDiff> columns;  // every column, in the header's order
  struct First {
    long line_a = 0, line_b = 0;
    std::string t, vessel, column, a, b;
    double difference = 0;
    Tolerance tol;
  };
  bool has_first = false;
  First first;  // the first field beyond its tolerance
};

// Two text files (saves, a recording's logs) line by line.
struct TextDiff {
  std::string a, b;
  long lines_a = 0, lines_b = 0;
  long differing = 0;
  bool byte_equal = true;
  long first_line = 0, first_word = 0;  // from 1, where differing > 0
  std::string word_a, word_b;           // the first word that differs; empty where a line has none
};

// 0 equal within the tolerances, 1 different, 2 the inputs cannot be compared (unreadable, not text,
// headers that differ, rows that do not pair up, a --tol or --ignore for a column neither has), with
// the reason in *error. The readers are open; options.a and options.b only name them.
int DiffTraceStreams(const DiffOptions& options, LineReader* a, LineReader* b, TraceDiff* out, std::string* error);
int DiffTextStreams(LineReader* a, LineReader* b, const Tolerance& tol, TextDiff* out, std::string* error);

// The same for files, the report (text, or JSON with options.json) appended to *out.
int DiffTraces(const DiffOptions& options, std::string* out, std::string* error);
// Saves and other text files: line by line, blank-separated words, numbers within --default-tol.
int DiffTextFiles(const DiffOptions& options, std::string* out, std::string* error);
// Recordings: their scenario.scn, events.log and inputs.log, each as DiffTextFiles does.
int DiffRecordings(const DiffOptions& options, std::string* out, std::string* error);

// The reports.
std::string TraceDiffText(const DiffOptions& options, const TraceDiff& diff, int status);
std::string TraceDiffJson(const DiffOptions& options, const TraceDiff& diff, int status);
std::string TextDiffText(const TextDiff& diff);
std::string TextDiffJson(const std::vector<TextDiff>& files, int status);

}  // namespace sim
