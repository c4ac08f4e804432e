// The host's warnings of a session: collected for tests and the summary, and shown on standard error
// unless the session is quiet.
#pragma once

#include <string>
#include <vector>

namespace sim {

class Warnings {
 public:
  explicit Warnings(bool quiet) : quiet_(quiet) {}
  void Warn(const std::string& message);
  const std::vector<std::string>& all() const { return all_; }

 private:
  bool quiet_;
  std::vector<std::string> all_;
};

}  // namespace sim
