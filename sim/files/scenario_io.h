// The file handles the host gives clbkLoadStateEx and clbkSaveState: a vessel's lines to read, one at
// a time, and a list of items being written.
#pragma once

#include <string>
#include <vector>

namespace sim {

struct ScenarioLine {
  int line = 0;      // in the file it came from; 0 when made by the host
  std::string text;  // indentation removed: the item key at the first character
};

class ScenarioReader {
 public:
  explicit ScenarioReader(const std::vector<ScenarioLine>* lines) : lines_(lines) {}
  // The next line as a writable text that stays valid until the next call; null at the end.
  char* Next();
  // The file line of the text Next last gave.
  int current_line() const { return current_line_; }

 private:
  const std::vector<ScenarioLine>* lines_;
  std::size_t next_ = 0;
  std::string current_;
  int current_line_ = 0;
};

class ScenarioWriter {
 public:
  void Write(const std::string& item, const std::string& value);
  const std::vector<ScenarioLine>& lines() const { return lines_; }

 private:
  std::vector<ScenarioLine> lines_;
};

}  // namespace sim
