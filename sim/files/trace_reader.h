// Reads a CSV trace back (the one TraceCsv writes) for those who look at a flight afterwards: the
// columns asked for, by name, as numbers, rows grouped by vessel. Fields may be quoted as RFC 4180 says.
#pragma once

#include <map>
#include <string>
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

// A CSV file whole, as text: its header and every row, each with its line (from 1; the header is 1).
struct CsvFile {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  std::vector<long> lines;
};

// Reads a regular file of at most the input limit. False with "PATH:LINE: what is wrong" for a file
// that cannot be read, an empty one, a record that is not well-formed CSV or one with another number
// of fields than the header.
bool ReadCsvFile(const std::string& path, CsvFile* out, std::string* error);
// The same for text already read; path only names it in messages.
bool ParseCsv(const std::string& text, const std::string& path, CsvFile* out, std::string* error);

namespace detail {

// Splits one CSV record; false for an unterminated or misplaced quote.
bool SplitCsvLine(const std::string& line, std::vector<std::string>* fields);

}  // namespace detail

}  // namespace sim
