// The file handles the host gives clbkLoadStateEx and clbkSaveState: a vessel's lines to read, one at
// a time, and a list of items being written.
#pragma once

#include <string>
#include <string_view>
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
  // kModuleOnly leaves out the host's own items: a reader that wants only what the module saves
  // (the trace's pump probe) then pays neither their formatting nor their allocations.
  enum class Items { kAll, kModuleOnly };
  explicit ScenarioWriter(Items items = Items::kAll) : items_(items) {}

  bool wants_host_items() const { return items_ == Items::kAll; }
  void Write(std::string_view item, std::string_view value);
  // Forgets the lines written but keeps their storage: a writer reused for every save allocates only
  // while its lines grow past their longest so far.
  void Clear() { count_ = 0; }

  std::size_t size() const { return count_; }
  const ScenarioLine& operator[](std::size_t i) const { return lines_[i]; }
  // A copy of the lines written since the last Clear.
  std::vector<ScenarioLine> lines() const;

 private:
  Items items_;
  std::vector<ScenarioLine> lines_;  // the first count_ are written, the rest are storage
  std::size_t count_ = 0;
};

}  // namespace sim
