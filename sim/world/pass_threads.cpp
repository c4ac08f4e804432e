#include "sim/world/pass_threads.h"

#include <system_error>

namespace sim {

PassThreads::~PassThreads() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  start_.notify_all();
  for (auto& t : threads_) t.join();
}

void PassThreads::RunParts(std::size_t parts, Call call, void* work) {
  if (threads_.size() < helpers_) {
    try {
      for (unsigned w = 1; w <= helpers_; ++w) threads_.emplace_back([this, w] { Help(w); });
    } catch (const std::system_error&) {
      helpers_ = static_cast<unsigned>(threads_.size());  // the rest of the work falls to those there are
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    call_ = call;
    work_ = work;
    parts_ = parts;
    next_ = done_parts_ = 0;
    ++generation_;
  }
  start_.notify_all();
  Take(0);
  // Waits for the parts still being done, not for every helper to wake: on a busy machine one may get
  // its turn long after the others have done everything, and it then finds nothing left.
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return done_parts_ == parts_; });
  call_ = nullptr;
  work_ = nullptr;
}

void PassThreads::Take(unsigned worker) {
  // Parts are large (a thousand vessels): two locks a part cost nothing beside them.
  std::unique_lock<std::mutex> lock(mutex_);
  while (next_ < parts_) {
    const std::size_t part = next_++;
    lock.unlock();
    call_(work_, part, worker);
    lock.lock();
    if (++done_parts_ == parts_) done_.notify_one();
  }
}

void PassThreads::Help(unsigned worker) {
  unsigned long long seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      start_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
    }
    Take(worker);
  }
}

}  // namespace sim
