/*
 * Gathers text in one buffer that is written out when a chunk is full or on Flush; once error_
 * holds a message, later calls return false without writing.
 */
#include "sim/judge/outcome_stream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sim {

namespace {
constexpr std::size_t kChunk = std::size_t{1} << 20;
}

bool OutcomeStream::Add(std::string_view text) {
  if (!error_.empty()) return false;
  buffer_.append(text);
  // True may mean only buffered, so the last Add needs a Flush after it.
  return buffer_.size() < kChunk || Flush();
}

bool OutcomeStream::Flush() {
  if (!error_.empty()) return false;
  if (buffer_.empty()) return true;
  bool written = true;
  if (file_) {
    written = file_->Write(buffer_, &error_);
  } else if (std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) != buffer_.size() || std::fflush(stdout) != 0) {
    error_ = std::string("cannot write standard output: ") + std::strerror(errno);
    written = false;
  }
  buffer_.clear();
  return written;
}

}  // namespace sim
