// Reads a CSV file back (a trace TraceCsv wrote, for those who compare flights afterwards). Fields may be
// quoted as RFC 4180 says.
#pragma once

#include <string>
#include <vector>

namespace sim {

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
