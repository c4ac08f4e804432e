// The live page's eye view, painted and encoded off the flight's thread: the flight takes what the
// frame shows (a CockpitFrame, a copy of a millisecond or so) and hands it over; threads of the
// renderer's own paint it, one band of rows each, into a picture they keep, and one encodes it as PNG
// for the page. The newest frame wins: one handed over while another is painted replaces any that
// waits.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/live/live_state.h"
#include "sim/pictures/cockpit_frame.h"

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

  static constexpr int kBands = 4;  // threads painting one frame together

 private:
  struct Slot {
    CockpitFrame frame;
    long commands = 0;
  };
  void Run();
  // A band thread: paints band `band` of each frame the encoding thread starts.
  void PaintBands(int band);
  bool PaintBand(int band);

  LivePublished* published_;
  Slot filling_, waiting_, painting_;  // the flight's, the one handed over, the thread's
  mutable std::mutex mutex_;
  std::condition_variable handed_;
  bool has_waiting_ = false;
  bool stopping_ = false;
  long painted_ = 0;
  // The threads' own: kept from frame to frame.
  CockpitPainter painters_[kBands];
  bool painted_band_[kBands] = {};
  std::vector<std::uint8_t> pixels_;
  std::string png_;
  // One frame's bands: the encoding thread starts a round, the band threads paint and count down.
  std::condition_variable round_started_, round_done_;
  long round_ = 0;
  int bands_left_ = 0;
  std::thread band_threads_[kBands - 1];  // bands 1.., band 0 is the encoding thread's
  std::thread thread_;                    // last: started once the rest is made
};

}  // namespace sim
