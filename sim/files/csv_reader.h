// Reading CSV records back (a trace TraceCsv wrote, for those who compare flights afterwards) as RFC 4180
// writes them: quoted fields, doubled quotes, and line breaks inside quotes, where a record spans lines
// (the trace quotes a vessel's name so). The one CSV reader of the program and its tests: streaming, a
// record at a time, and bounded (a record of at most kMaxCsvRecordBytes; each line as LineReader bounds it).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sim/io/line_reader.h"

namespace sim {

constexpr std::size_t kMaxCsvRecordBytes = kMaxLineBytes;

class CsvReader {
 public:
  // Reads from lines, which the caller has opened and keeps alive.
  explicit CsvReader(LineReader* lines) : lines_(lines) {}

  // The next record's fields, views valid until the next call: into the line where a field is not quoted
  // and the record is one line, into the reader's own storage otherwise. A '\r' before a record's end is
  // not part of it; one inside quotes is. False at the end, with error left empty, or with "PATH:LINE: why"
  // (LINE the record's first): a quote left open or misplaced, a record past the bound, or what the line
  // reader refused.
  bool Next(std::vector<std::string_view>* fields, std::string* error);
  // The same, the fields copied.
  bool Next(std::vector<std::string>* fields, std::string* error);

  const std::string& path() const { return lines_->path(); }
  long line() const { return first_line_; }  // the first line of the record last handed out

 private:
  LineReader* lines_;
  long first_line_ = 0;
  std::string record_;   // a record of several lines, joined
  std::string storage_;  // the quoted fields' text
  std::vector<std::string_view> views_;
};

}  // namespace sim
