#include "sim/judge/outcome_stream.h"

namespace sim {

namespace {
constexpr std::size_t kChunk = std::size_t{1} << 20;
}

bool OutcomeStream::Add(std::string_view text) {
  if (!error_.empty()) return false;
  buffer_.append(text);
  return buffer_.size() < kChunk || Flush();
}

bool OutcomeStream::Flush() {
  if (!error_.empty()) return false;
  if (buffer_.empty()) return true;
  const bool written = file_->Write(buffer_, &error_);
  buffer_.clear();
  return written;
}

}  // namespace sim
