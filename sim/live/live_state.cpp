#include "sim/live/live_state.h"

#include <cstring>

namespace sim {
namespace {

void CopyPicture(const std::uint8_t* pixels, int width, int height, LivePicture* to) {
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  to->pixels.resize(size);  // the same size every time after the first: no allocation
  std::memcpy(to->pixels.data(), pixels, size);
  to->width = width;
  to->height = height;
  ++to->seq;
}

}  // namespace

LivePublished::LivePublished() : plots_(std::make_unique<LivePlots>()) {
  // The eye view's and the side view's sizes, so the first frames do not allocate either.
  frame_.pixels.reserve(800 * 600 * 4);
  side_.pixels.reserve(800 * 400 * 4);
}

void LivePublished::Publish(const LiveState& state, const std::uint8_t* frame, int frame_width, int frame_height,
                            const std::uint8_t* side, int side_width, int side_height) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    state_ = state;
    if (frame) {
      CopyPicture(frame, frame_width, frame_height, &frame_);
      frame_.commands = state.commands;
    }
    if (side) CopyPicture(side, side_width, side_height, &side_);
  }
  published_.notify_all();
}

void LivePublished::PublishPlots(const LivePlots& plots) {
  std::lock_guard<std::mutex> lock(mutex_);
  *plots_ = plots;
}

void LivePublished::Plots(LivePlots* out) const {
  std::lock_guard<std::mutex> lock(mutex_);
  *out = *plots_;
}

LiveState LivePublished::State() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

bool LivePublished::Frame(long after, std::chrono::milliseconds limit, LivePicture* out) const {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!published_.wait_for(lock, limit, [&] { return frame_.seq > after && !frame_.pixels.empty(); })) return false;
  *out = frame_;
  return true;
}

bool LivePublished::Side(long after, LivePicture* out) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (side_.seq <= after || side_.pixels.empty()) return false;
  *out = side_;
  return true;
}

long LivePublished::frame_seq() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return frame_.seq;
}

}  // namespace sim
