#include "sim/live/live_render.h"

#include <utility>

#include "sim/pictures/png_writer.h"

namespace sim {
namespace {

// Made for speed rather than size: a frame's budget is a few milliseconds.
constexpr PngSettings kLiveFrame{PngFilter::kSub, 1};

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
  // Each thread's first band is its own, so every painter paints every frame and what they allocate
  // does not depend on which thread came first; the rest go to whoever is free.
  for (int band = painter; band < kBands; band = next_band_++) {
    const int top = camera.height * band / kBands, bottom = camera.height * (band + 1) / kBands;
    if (bottom <= top) {
      std::string why;
      ok = pieces_[band].Encode(nullptr, camera.width, 0, kLiveFrame.filter, kLiveFrame.level, &why) && ok;
      continue;
    }
    std::uint8_t* rows = pixels_.data() + static_cast<std::size_t>(top) * static_cast<std::size_t>(camera.width) * 4;
    std::string why;
    ok = painters_[painter].Paint(painting_.frame, rows, top, bottom - top) &&
         pieces_[band].Encode(rows, camera.width, bottom - top, kLiveFrame.filter, kLiveFrame.level, &why) && ok;
  }
  return ok;
}

void LiveRenderer::PaintBands(int painter) {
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
      // Checked again where the round starts: a painting thread that saw the stop has ended and would
      // never count this round down.
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
      threads_left_ = kThreads - 1;
      next_band_ = kThreads;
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
    const PngPiece* pieces[kBands];
    for (int band = 0; band < kBands; ++band) pieces[band] = &pieces_[band];
    std::string why;
    if (!JoinPngPieces(camera.width, camera.height, pieces, kBands, &png_, &why)) continue;
    published_->PublishFrame(png_, camera.width, camera.height, painting_.commands);
    std::lock_guard<std::mutex> lock(mutex_);
    ++painted_;
  }
}

}  // namespace sim
