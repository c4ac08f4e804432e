#include "sim/files/scenario_io.h"

namespace sim {

char* ScenarioReader::Next() {
  if (!lines_ || next_ >= lines_->size()) return nullptr;
  const ScenarioLine& line = (*lines_)[next_++];
  current_ = line.text;
  current_line_ = line.line;
  return &current_[0];
}

void ScenarioWriter::Write(const std::string& item, const std::string& value) {
  ScenarioLine line;
  line.text = value.empty() ? item : item + " " + value;
  lines_.push_back(std::move(line));
}

}  // namespace sim
