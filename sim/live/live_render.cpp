#include "sim/live/live_render.h"

#include <utility>

#include "sim/pictures/png_writer.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#elif defined(_WIN32)
#include <windows.h>
#endif

namespace sim {
namespace {

// The pictures give way to the flight: on a busy machine the page shows fewer frames, the flight keeps
// its warp. (Linux gives each thread a nice value of its own; failing to set it changes nothing else.)
void YieldToTheFlight() {
#if defined(__linux__)
  (void)setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 5);
#elif defined(_WIN32)
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
#endif
}

}  // namespace

LiveRenderer::LiveRenderer(LivePublished* published) : published_(published) {
  for (int painter = 1; painter < kThreads; ++painter) {
    painting_threads_[painter - 1] = std::thread([this, painter] { PaintBands(painter); });
  }
  thread_ = std::thread([this] { Run(); });
}

LiveRenderer::~LiveRenderer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  handed_.notify_all();
  round_started_.notify_all();
  thread_.join();
  for (std::thread& t : painting_threads_) t.join();
}

bool LiveRenderer::PaintBandsLeft(int painter) {
  const CockpitCamera& camera = painting_.frame.camera();
  bool ok = true;
  for (int band = next_band_++; band < kBands; band = next_band_++) {
    const int top = camera.height * band / kBands, bottom = camera.height * (band + 1) / kBands;
    if (bottom <= top) continue;
    std::uint8_t* rows = pixels_.data() + static_cast<std::size_t>(top) * static_cast<std::size_t>(camera.width) * 4;
    ok = painters_[painter].Paint(painting_.frame, rows, top, bottom - top) && ok;
  }
  return ok;
}

void LiveRenderer::PaintBands(int painter) {
  YieldToTheFlight();
  long seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      round_started_.wait(lock, [&] { return round_ != seen || stopping_; });
      if (round_ == seen) return;  // stopping, and no round begun that waits for this thread
      seen = round_;
    }
    // The frame and the pixels are the encoding thread's until every thread is done: read only here.
    const bool ok = PaintBandsLeft(painter);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      bands_ok_[painter] = ok;
      if (--threads_left_ == 0) round_done_.notify_one();
    }
  }
}

void LiveRenderer::HandOver(long commands) {
  filling_.commands = commands;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    std::swap(filling_, waiting_);  // one still waiting is the older: it comes back to be filled again
    has_waiting_ = true;
  }
  handed_.notify_one();
}

long LiveRenderer::painted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return painted_;
}

void LiveRenderer::Run() {
  // Made for speed rather than size: a frame's budget is a few milliseconds.
  constexpr PngSettings kLiveFrame{PngFilter::kSub, 1};
  YieldToTheFlight();
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      handed_.wait(lock, [this] { return has_waiting_ || stopping_; });
      if (stopping_) return;
      std::swap(waiting_, painting_);
      has_waiting_ = false;
    }
    const CockpitCamera& camera = painting_.frame.camera();
    if (!painting_.frame.taken() || camera.width < 1 || camera.height < 1) continue;
    pixels_.resize(static_cast<std::size_t>(camera.width) * static_cast<std::size_t>(camera.height) * 4);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      threads_left_ = kThreads - 1;
      next_band_ = 0;
      ++round_;
    }
    round_started_.notify_all();
    bool ok = PaintBandsLeft(0);
    {
      std::unique_lock<std::mutex> lock(mutex_);
      round_done_.wait(lock, [this] { return threads_left_ == 0; });
      for (int painter = 1; painter < kThreads; ++painter) ok = ok && bands_ok_[painter];
    }
    if (!ok) continue;
    std::string why;
    if (!EncodePng(pixels_.data(), camera.width, camera.height, kLiveFrame, &png_, &why)) continue;
    published_->PublishFrame(png_, camera.width, camera.height, painting_.commands);
    std::lock_guard<std::mutex> lock(mutex_);
    ++painted_;
  }
}

}  // namespace sim
