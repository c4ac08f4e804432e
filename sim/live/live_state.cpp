/*
 * Holds the latest state, pictures, plots and timeline under one mutex, between the threads that
 * publish them and those that read. A publisher overwrites the previous value, so a slow reader
 * skips versions and nothing queues up. Readers get copies, and pass the last picture number they
 * saw to learn whether a newer one exists.
 */
#include "sim/live/live_state.h"

#include <algorithm>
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

void CopyLiveText(std::string_view from, char* to, std::size_t size) {
  // A longer text is cut: 100 bytes into a 96-byte array keep 95 and the zero. size must be at
  // least 1, or size - 1 wraps around.
  const std::size_t n = std::min(from.size(), size - 1);
  if (n > 0) std::memcpy(to, from.data(), n);  // an empty view may hold no pointer at all
  to[n] = 0;
}

void LiveVessel::Set(const TraceRow& from) {
  CopyLiveText(from.vessel, name);
  CopyLiveText(from.docked_to, mate);
  row = from;
  row.vessel = row.docked_to = {};  // they view the world's names, which the page's copy outlives
}

// The returned row views this object's own arrays, so it must not outlive the vessel or be kept
// across another Set.
TraceRow LiveVessel::Row() const {
  TraceRow r = row;
  r.vessel = name;
  r.docked_to = mate;
  return r;
}

LivePublished::LivePublished() : plots_(std::make_unique<LivePlots>()) {
  // The side view's size and a frame's, so the first ones do not allocate either.
  side_.pixels.reserve(800 * 400 * 4);
  frame_.png.reserve(1 << 20);
}

void LivePublished::Publish(const LiveState& state, const std::uint8_t* side, int side_width, int side_height) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    state_ = state;
    if (side) CopyPicture(side, side_width, side_height, &side_);
  }
  // Frame waiters wake here too, but their condition looks only at the frame, so a state alone
  // sends them back to waiting.
  published_.notify_all();
}

void LivePublished::PublishFrame(const std::string& png, int width, int height, long commands) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A dropped frame leaves the number unchanged and wakes nobody.
    if (moment_) return;
    frame_.png.assign(png);  // within the reserved storage, once a frame's size is known
    frame_.width = width;
    frame_.height = height;
    frame_.commands = commands;
    ++frame_.seq;
  }
  published_.notify_all();
}

long LivePublished::PublishMoment(const std::string& png, int width, int height, long commands) {
  long seq = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the same lock as the picture, so no renderer frame can slip in between.
    moment_ = true;
    frame_.png.assign(png);
    frame_.width = width;
    frame_.height = height;
    frame_.commands = commands;
    seq = ++frame_.seq;
  }
  published_.notify_all();
  return seq;
}

// The moment's picture stays until the next PublishFrame replaces it.
void LivePublished::EndMoment() {
  std::lock_guard<std::mutex> lock(mutex_);
  moment_ = false;
}

void LivePublished::PublishTimeline(const LiveTimeline& timeline) {
  std::lock_guard<std::mutex> lock(mutex_);
  timeline_ = timeline;
}

LiveTimeline LivePublished::Timeline() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return timeline_;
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

bool LivePublished::Frame(long after, std::chrono::milliseconds limit, LiveFrame* out) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // Waiting releases the mutex, so publishers can get in. With after = 5, frame 6 or later ends
  // the wait; with -1, number 0 passes before anything is published, hence the test for an empty
  // PNG.
  if (!published_.wait_for(lock, limit, [&] { return frame_.seq > after && !frame_.png.empty(); })) return false;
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
