/*
 * Runs submitted jobs on worker threads through one bounded queue, or directly in Submit when
 * there is a single thread. One mutex guards the queue, the counters and the recorded failure, and
 * workers release it while a job runs. Three conditions divide the signalling: wake_ for new work
 * or stopping, room_ for space in the queue, idle_ for nothing queued or running.
 */
#include "sim/pictures/picture_jobs.h"

#include <exception>

namespace sim {
namespace {

// A picture too large for the memory left fails alone; no exception leaves a worker.
bool Run(const PictureJobs::Job& job, std::string* message) {
  try {
    return job(message);
  } catch (const std::exception& e) {
    *message = std::string("cannot make a picture: ") + e.what();
    return false;
  }
}

}  // namespace

PictureJobs::PictureJobs(unsigned threads) : threads_(threads ? threads : std::thread::hardware_concurrency()) {
  if (threads_ == 0) threads_ = 1;  // the count is unknown
  if (threads_ == 1) return;
  workers_.reserve(threads_);
  for (unsigned i = 0; i < threads_; ++i) workers_.emplace_back([this] { Work(); });
}

PictureJobs::~PictureJobs() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void PictureJobs::Record(std::size_t index, bool ok, const std::string& message) {
  // Jobs finish in any order, so the lowest index wins: if job 5 fails and then job 3, job 3's
  // message replaces it.
  if (ok || (failed_ && failed_index_ < index)) return;
  failed_ = true;
  failed_index_ = index;
  failure_ = message;
}

void PictureJobs::Submit(Job job) {
  std::unique_lock<std::mutex> lock(mutex_);
  const std::size_t index = submitted_++;
  // Without workers the job runs while mutex_ is held, so it must not call back into this object.
  if (workers_.empty()) {
    std::string message;
    const bool ok = Run(job, &message);
    Record(index, ok, message);
    return;
  }
  // With 4 threads, up to 8 jobs wait here besides the 4 running.
  room_.wait(lock, [this] { return queue_.size() < 2 * static_cast<std::size_t>(threads_); });
  queue_.push_back(Queued{index, std::move(job)});
  lock.unlock();
  wake_.notify_one();
}

void PictureJobs::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, nothing left
    Queued next = std::move(queue_.front());
    queue_.pop_front();
    ++running_;
    lock.unlock();
    room_.notify_one();
    std::string message;
    const bool ok = Run(next.job, &message);
    next.job = nullptr;  // frees what the job holds (its picture) outside the lock
    lock.lock();
    // Recorded before running_ drops, under the same lock, so a woken Wait sees this job's
    // failure.
    Record(next.index, ok, message);
    --running_;
    if (queue_.empty() && running_ == 0) idle_.notify_all();
  }
}

bool PictureJobs::Failed(std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!failed_) return false;
  if (error) *error = failure_;
  return true;
}

bool PictureJobs::Wait(std::string* error) {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
  if (!failed_) return true;
  // Clears the failure so that the next batch is reported on its own.
  failed_ = false;
  if (error) *error = failure_;
  return false;
}

}  // namespace sim
