// What the live page shows, as the step loop publishes it for the server's thread: the latest cockpit
// frame and side view as raw pixels, and the flight's state in fixed-size records. Publishing copies
// into storage reserved up front, so the step loop allocates nothing for it; readers take a copy under
// the lock and format it on their own thread.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sim/files/trace_columns.h"
#include "sim/world/vec.h"

namespace sim {

constexpr std::size_t kLiveVessels = 16;       // shown on the page; a larger fleet is said
constexpr std::size_t kLiveAreas = 64;         // click areas of the focus cockpit
constexpr std::size_t kLiveEvents = 24;        // the newest lines of the event log
constexpr std::size_t kLivePlotSamples = 600;  // a vessel's, the newest
constexpr std::size_t kLivePlotVessels = 8;    // plotted, each its own line
constexpr std::size_t kLiveText = 96;          // a name
constexpr std::size_t kLiveLine = 320;         // a line of the log (what a command did names the files it wrote)

// from cut to fit to's fixed size, always ended by a zero (the page's records hold no pointers, so a
// state handed to another thread owns its texts).
void CopyLiveText(std::string_view from, char* to, std::size_t size);
template <std::size_t kSize>
void CopyLiveText(std::string_view from, char (&to)[kSize]) {
  CopyLiveText(from, to, kSize);
}

// A vessel as a step's snapshot shows it: its trace row, with the names it points at copied in, so the
// page's fields are read as the trace reads its columns.
struct LiveVessel {
  char name[kLiveText] = {};
  char mate[kLiveText] = {};  // empty when free
  TraceRow row;               // its names left empty: Row() points them at the copies above

  void Set(const TraceRow& from);
  TraceRow Row() const;
};

// A click area where the cockpit picture shows it: the circle its hot-spot sphere covers.
struct LiveArea {
  int id = 0;
  double u = 0, v = 0, radius = 0, depth = 0;
};

struct LiveEvent {
  double time = 0;
  char text[kLiveLine] = {};
};

// One plotted moment of a vessel.
struct LiveSample {
  double t = 0, pipe_pos = 0, pump_state = 0, propellant = 0, speed = 0;
  Vec3 vrot;
};

struct LiveState {
  long flight = 0;  // counts resets, so a page knows its history is from another flight
  double time = 0;
  long step = 0;
  bool paused = false;
  double warp = 1;        // 0: as fast as it goes
  double achieved = 0;    // simulated seconds a wall-clock second, lately
  long frames = 0;        // frames published
  long commands = 0;      // page commands applied
  int focus = -1;         // index into vessels, -1 for none
  std::size_t fleet = 0;  // vessels in the flight
  std::size_t vessel_count = 0;
  std::array<LiveVessel, kLiveVessels> vessels{};
  std::size_t area_count = 0;
  std::array<LiveArea, kLiveAreas> areas{};
  std::size_t event_total = 0;  // events so far; the newest kLiveEvents are kept, oldest first
  std::size_t event_count = 0;
  std::array<LiveEvent, kLiveEvents> events{};
  // What the person did from the page (and the host saw: docking), newest kLiveEvents kept, oldest first.
  std::size_t action_total = 0;
  std::size_t action_count = 0;
  std::array<LiveEvent, kLiveEvents> actions{};
  bool recording = false;
  char status[1024] = {};  // what the last page command did (a reset names the files it kept)
  // The timeline: whether the page shows an earlier moment (time, step, vessels and focus are then the
  // moment's), and where the live flight is.
  bool showing = false;
  double live_time = 0;
  long live_step = 0;
  std::size_t mark_total = 0;  // marks on the timeline so far
};

constexpr std::size_t kTimelineMarks = 2000;  // kept for the page, the first ones

// A mark on the timeline: where something happened.
struct LiveMark {
  double t = 0;
  const char* kind = "";  // click, key, focus, event, docking, reload, reset, fly-on
  std::string text;
};

// The timeline as the page draws it: the flight's span, its marks, and the moment shown.
struct LiveTimeline {
  long flight = 0;
  double dt = 0;
  double end = 0;  // the live flight's time
  long end_step = 0;
  std::vector<LiveMark> marks;  // by time, the first kTimelineMarks
  std::size_t mark_total = 0;
  bool showing = false;
  double shown = 0;
  long shown_step = 0;
  std::string rows;   // the moment's trace rows, as the trace writes them
  std::string limit;  // why the timeline does not reach the live flight's time (empty: it does)
  double reach = 0;   // how far it reaches when it does not
};

// The plots' samples, one line a vessel: published apart from the state and less often, being big.
struct LivePlots {
  struct Line {
    char vessel[kLiveText] = {};
    std::size_t count = 0;  // kept samples, oldest first
    std::array<LiveSample, kLivePlotSamples> samples{};
  };
  long flight = 0;
  std::size_t line_count = 0;
  std::array<Line, kLivePlotVessels> lines{};
  bool cursor = false;  // the timeline's moment, marked across the plots
  double cursor_t = 0;
};

// Raw pixels of one picture: B, G, R, A rows, top first (the surfaces' layout).
struct LivePicture {
  long seq = 0;
  long commands = 0;  // page commands applied before it was painted
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};

// The eye view as the page gets it, already encoded.
struct LiveFrame {
  long seq = 0;
  long commands = 0;  // page commands applied before it was taken
  int width = 0, height = 0;
  std::string png;
};

class LivePublished {
 public:
  LivePublished();

  // The flight's side: the state, and now and then the side view (pixels copied; null leaves it as it was).
  void Publish(const LiveState& state, const std::uint8_t* side = nullptr, int side_width = 0, int side_height = 0);
  void PublishPlots(const LivePlots& plots);
  // The renderer's side: a painted eye view, encoded. Dropped while a moment is shown.
  void PublishFrame(const std::string& png, int width, int height, long commands);
  // The timeline's side: the eye view of the moment shown, which the renderer's frames do not replace
  // until EndMoment.
  // Returns the frame's number (X-Frame-Seq).
  long PublishMoment(const std::string& png, int width, int height, long commands);
  void EndMoment();
  void PublishTimeline(const LiveTimeline& timeline);

  // The readers' side.
  LiveState State() const;
  // Into *out, which the caller keeps (it is big).
  void Plots(LivePlots* out) const;
  // The frame newer than `after`, waiting up to `limit` for one; false (nothing copied) when none came.
  bool Frame(long after, std::chrono::milliseconds limit, LiveFrame* out) const;
  bool Side(long after, LivePicture* out) const;
  LiveTimeline Timeline() const;
  long frame_seq() const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable published_;
  LiveState state_;
  std::unique_ptr<LivePlots> plots_;  // big: never on a stack
  LiveFrame frame_;
  LivePicture side_;
  bool moment_ = false;
  LiveTimeline timeline_;
};

}  // namespace sim
