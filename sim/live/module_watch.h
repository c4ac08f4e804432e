// Whether a module file has been rebuilt, from its size and modification time looked at now and then.
// A change is taken only once the file has stayed as it is for a while: a linker writes its output in
// pieces, and a file half written is no module.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace sim {

class ModuleWatch {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kLookEvery = std::chrono::milliseconds(200);
  static constexpr Clock::duration kSettle = std::chrono::milliseconds(600);

  // The file as it is now is the one loaded.
  explicit ModuleWatch(std::string path);

  // True once for each change: when the file is there, differs from the one last taken, and has not
  // changed for kSettle. It is then the one taken, whether its reload succeeds or not: a build that
  // is refused is not tried again until the file changes once more. Looks at most every kLookEvery.
  bool Rebuilt(Clock::time_point now);
  // The file as it is now is the one loaded (a reload the page asked for took it).
  void TakeNow();
  const std::string& path() const { return path_; }

 private:
  struct Signature {
    bool exists = false;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified{};
    bool operator==(const Signature& o) const { return exists == o.exists && size == o.size && modified == o.modified; }
  };
  Signature Look() const;

  std::string path_;
  Signature taken_, seen_;
  Clock::time_point seen_since_{}, next_look_{};
};

}  // namespace sim
