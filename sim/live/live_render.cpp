#include "sim/live/live_render.h"

#include <utility>

#include "sim/pictures/png_writer.h"

namespace sim {

LiveRenderer::LiveRenderer(LivePublished* published) : published_(published), thread_([this] { Run(); }) {}

LiveRenderer::~LiveRenderer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  handed_.notify_all();
  thread_.join();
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
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      handed_.wait(lock, [this] { return has_waiting_ || stopping_; });
      if (stopping_) return;
      std::swap(waiting_, painting_);
      has_waiting_ = false;
    }
    const CockpitCamera& camera = painting_.frame.camera();
    pixels_.resize(static_cast<std::size_t>(camera.width) * static_cast<std::size_t>(camera.height) * 4);
    if (!painter_.Paint(painting_.frame, pixels_.data())) continue;
    std::string why;
    if (!EncodePng(pixels_.data(), camera.width, camera.height, kLiveFrame, &png_, &why)) continue;
    published_->PublishFrame(png_, camera.width, camera.height, painting_.commands);
    std::lock_guard<std::mutex> lock(mutex_);
    ++painted_;
  }
}

}  // namespace sim
