// Pictures are independent of each other: they are encoded and written by a few threads while the
// caller goes on. Each job makes one whole file, so the bytes written do not depend on the thread count.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

class PictureJobs {
 public:
  // Makes one file; false with a message.
  using Job = std::function<bool(std::string* error)>;

  // threads 0: one a core. With 1 a job runs in Submit itself, on the caller's thread.
  explicit PictureJobs(unsigned threads = 0);
  ~PictureJobs();  // finishes what was submitted
  PictureJobs(const PictureJobs&) = delete;
  PictureJobs& operator=(const PictureJobs&) = delete;

  // Queues a job; waits while a few per thread are already queued, so pictures do not pile up in memory.
  void Submit(Job job);
  // Waits for every job submitted; false with the message of the first failed one in submission order.
  bool Wait(std::string* error);
  // True, with the message, once a job finished so far has failed; does not wait.
  bool Failed(std::string* error);
  unsigned threads() const { return threads_; }

 private:
  struct Queued {
    std::size_t index;
    Job job;
  };
  void Work();
  void Record(std::size_t index, bool ok, const std::string& message);

  unsigned threads_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, room_, idle_;
  std::deque<Queued> queue_;
  std::size_t submitted_ = 0, running_ = 0;
  bool stopping_ = false;
  bool failed_ = false;
  std::size_t failed_index_ = 0;
  std::string failure_;
};

}  // namespace sim
