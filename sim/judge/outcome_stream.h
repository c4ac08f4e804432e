// An outcome file (JUnit, JSON) written as it is made: text gathered into a buffer and handed to the
// output file a megabyte at a time, so a result list of any length needs no copy of the whole file.
#pragma once

#include <string>
#include <string_view>

#include "sim/files/file_write.h"

namespace sim {

class OutcomeStream {
 public:
  // file: null for standard output.
  explicit OutcomeStream(OutputFile* file) : file_(file) {}
  // False with the write's message, kept for error().
  bool Add(std::string_view text);
  bool Flush();
  const std::string& error() const { return error_; }

 private:
  OutputFile* file_;
  std::string buffer_;
  std::string error_;
};

}  // namespace sim
