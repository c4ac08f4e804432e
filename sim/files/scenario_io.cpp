/*
 * Hands out a vessel's scenario lines one at a time as writable copies, and collects written items
 * in lines whose storage is reused.
 */
#include "sim/files/scenario_io.h"

namespace sim {

char* ScenarioReader::Next() {
  if (!lines_ || next_ >= lines_->size()) return nullptr;
  const ScenarioLine& line = (*lines_)[next_++];
  current_ = line.text;
  current_line_ = line.line;
  return &current_[0];
}

void ScenarioWriter::Write(std::string_view item, std::string_view value) {
  // After Clear the old lines are overwritten in place; the list grows only when all are taken.
  if (count_ == lines_.size()) lines_.emplace_back();
  ScenarioLine& line = lines_[count_++];
  line.line = 0;
  line.text.assign(item);
  if (!value.empty()) {
    line.text += ' ';
    line.text += value;
  }
}

std::vector<ScenarioLine> ScenarioWriter::lines() const {
  return std::vector<ScenarioLine>(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(count_));
}

}  // namespace sim
