// Reads a CSV record back (a trace TraceCsv wrote, for those who compare flights afterwards). Fields may
// be quoted as RFC 4180 says.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sim {

namespace detail {

// Splits one CSV record; false for an unterminated or misplaced quote.
bool SplitCsvLine(const std::string& line, std::vector<std::string>* fields);

}  // namespace detail

// Splits one CSV record into views of its fields, without copying: into line where a field is not
// quoted, into storage (reserved to the line's length, so the views stay valid) where it is. False for
// an unterminated or misplaced quote.
bool SplitCsvRecord(std::string_view line, std::vector<std::string_view>* fields, std::string* storage);

}  // namespace sim
