// Reads a CSV trace back (the one TraceCsv writes) for those who look at a flight afterwards: the
// columns asked for, by name, as numbers, rows grouped by vessel. Fields may be quoted as RFC 4180 says.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// One vessel's rows: values[c][i] is column c (in the order asked for) of the vessel's i-th row.
struct TraceSeries {
  std::string vessel;
  std::vector<std::vector<double>> values;
};

struct TraceData {
  std::vector<std::string> columns;  // as asked for
  std::vector<TraceSeries> vessels;  // in the order they first appear
  std::size_t rows = 0;
};

// Reads the columns named in `numeric` (each must be in the header and hold a finite number in every
// row) and the `vessel` column. False with "PATH:LINE: what is wrong" (LINE from 1; the header is line
// 1) for a missing file, a missing column, a row with the wrong number of fields, a value that is not
// a number, or a trace without rows.
bool ReadTrace(const std::string& path, const std::vector<std::string>& numeric, TraceData* out, std::string* error);

namespace detail {

// Splits one CSV record; false for an unterminated or misplaced quote.
bool SplitCsvLine(const std::string& line, std::vector<std::string>* fields);

}  // namespace detail

// Splits one CSV record into views of its fields, without copying: into line where a field is not
// quoted, into storage (reserved to the line's length, so the views stay valid) where it is. False for
// an unterminated or misplaced quote.
bool SplitCsvRecord(std::string_view line, std::vector<std::string_view>* fields, std::string* storage);

}  // namespace sim
