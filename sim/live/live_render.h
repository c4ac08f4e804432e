// The live page's eye view, painted and encoded off the flight's thread: the flight takes what the
// frame shows (a CockpitFrame, a copy of a millisecond or so) and hands it over; threads of the
// renderer's own paint it into a picture they keep, each taking the next band of rows not yet taken
// until none is left (so rows that cost more, or a thread the system holds back, do not hold up the
// rest) and encoding its band as a piece of the PNG, which one of them joins for the page. The newest
// frame wins: one handed over while another is painted replaces any that waits. The threads run at
// the flight's priority: below it, any busy program on the machine took two thirds of their time, and
// what they take is bounded by the frame rate (a few milliseconds a frame).
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/live/live_state.h"
#include "sim/pictures/cockpit_frame.h"
#include "sim/pictures/png_writer.h"

namespace sim {

class LiveRenderer {
 public:
  // Publishes each frame it paints into published, which outlives it.
  explicit LiveRenderer(LivePublished* published);
  // Finishes the frame being painted, drops one waiting, and joins the thread.
  ~LiveRenderer();
  LiveRenderer(const LiveRenderer&) = delete;
  LiveRenderer& operator=(const LiveRenderer&) = delete;

  // The flight's thread: the frame to take into, then Hand over with the number of page commands
  // applied before it. Neither waits for a painting.
  CockpitFrame& Filling() { return filling_.frame; }
  void HandOver(long commands);

  // Frames painted and published so far.
  long painted() const;

  static constexpr int kThreads = 4;  // painting one frame together
  static constexpr int kBands = 24;   // of rows a frame is painted in: more costs ~20 us of set-up each

 private:
  struct Slot {
    CockpitFrame frame;
    long commands = 0;
  };
  void Run();
  // A painting thread: paints bands of each frame the encoding thread starts, with painter `painter`.
  void PaintBands(int painter);
  // Paints bands not yet taken with painter `painter`; false once one could not be painted.
  bool PaintBandsLeft(int painter);

  LivePublished* published_;
  Slot filling_, waiting_, painting_;  // the flight's, the one handed over, the thread's
  mutable std::mutex mutex_;
  std::condition_variable handed_;
  bool has_waiting_ = false;
  bool stopping_ = false;
  long painted_ = 0;
  // The threads' own: kept from frame to frame.
  CockpitPainter painters_[kThreads];
  bool bands_ok_[kThreads] = {};  // each thread's bands of the round, all painted
  std::atomic<int> next_band_{0};
  std::vector<std::uint8_t> pixels_;
  PngPiece pieces_[kBands];
  std::string png_;
  // One frame's bands: the encoding thread starts a round, the painting threads paint and count down.
  std::condition_variable round_started_, round_done_;
  long round_ = 0;
  int threads_left_ = 0;
  std::thread painting_threads_[kThreads - 1];  // painters 1.., painter 0 is the encoding thread's
  std::thread thread_;                          // last: started once the rest is made
};

}  // namespace sim
