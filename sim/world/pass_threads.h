// Threads that share a pass over a big fleet: the pass is cut into parts, and the helpers and the
// calling thread take the parts in turn until none is left. A part's work must not depend on which
// thread does it or when, so that a pass gives the same whatever the thread count.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace sim {

class PassThreads {
 public:
  // No thread starts before the first Run; fewer helpers there if the system gives fewer threads.
  explicit PassThreads(unsigned helpers) : helpers_(helpers) {}
  ~PassThreads();
  PassThreads(const PassThreads&) = delete;
  PassThreads& operator=(const PassThreads&) = delete;

  unsigned helpers() const { return helpers_; }
  // Calls work(part, worker) for every part in [0, parts), worker 0 being the calling thread and 1 to
  // helpers() the helpers, and returns once all are done; what the parts wrote is then the caller's to
  // read. Allocates nothing once the helpers are there.
  template <typename Work>
  void Run(std::size_t parts, Work&& work) {
    using Callable = std::remove_reference_t<Work>;
    auto call = [](void* w, std::size_t part, unsigned worker) { (*static_cast<Callable*>(w))(part, worker); };
    RunParts(parts, call, const_cast<void*>(static_cast<const void*>(&work)));
  }

 private:
  using Call = void (*)(void* work, std::size_t part, unsigned worker);
  void RunParts(std::size_t parts, Call call, void* work);
  void Help(unsigned worker);
  // Takes parts until none is left.
  void Take(unsigned worker);

  unsigned helpers_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable start_, done_;
  Call call_ = nullptr;
  void* work_ = nullptr;
  std::size_t parts_ = 0, next_ = 0, done_parts_ = 0;  // of the current run
  unsigned long long generation_ = 0;                  // runs started
  bool stopping_ = false;
};

}  // namespace sim
