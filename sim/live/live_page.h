// The live page's step observer: after the frame pacer painted the cockpit, it publishes the flight's
// state for the server's threads and hands what the focus vessel's eye view shows to the renderer,
// which paints and encodes it on its own thread (now and then it draws the side view itself). Between
// frames it only keeps the plots' samples, in storage reserved up front.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/flight/craft.h"
#include "sim/flight/frame_pacer.h"
#include "sim/flight/step_observer.h"
#include "sim/live/live_render.h"
#include "sim/live/live_state.h"
#include "sim/live/reflight.h"

namespace sim {

class Simulation;

// What the flight says about itself beside the world's state.
struct LiveFlightStatus {
  long flight = 0;
  bool paused = false;
  double warp = 1;
  long commands = 0;
  bool recording = false;
  const char* status = "";
};

class LivePage : public StepObserver {
 public:
  // Reads the cockpit, displays and event log of simulation; publishes into published (both outlive it).
  LivePage(const Simulation& simulation, const FramePacer& pacer, LivePublished* published);
  // A moment still shown when the flight ends (a reset, a fly on) is shown no more: the next flight's
  // frames take its place.
  ~LivePage() override;

  bool Start(const StepSnapshot& snapshot, std::string* error) override;
  bool AfterStep(const StepSnapshot& snapshot, std::string* error) override;

  // The flight's own state, taken into the next publication.
  void SetStatus(const LiveFlightStatus& status);
  // One line of the page's own log: what the person did, at simulation time t.
  void AddAction(double t, std::string_view text);
  // An event of the host's own (a module reloaded) for the event log, among the modules' by time.
  void Note(double time, const std::string& text);
  // Publishes at once (after the page's commands): the cockpit as last painted.
  void PublishNow();
  // Publishes the pacer's newest frame between steps (while waiting for the wall clock or paused).
  void PublishPainted();

  // The timeline. A mark where something happened (kind: a static name, live_state.h's LiveMark).
  void Mark(double t, const char* kind, std::string_view text);
  // Its step length, and why it does not reach the live time (empty: it does) and how far it does.
  void SetTimeline(double dt, std::string limit, double reach);
  // Shows an earlier moment in place of the live flight (its pictures, time and vessels) until EndMoment;
  // what the flight says of itself (the status, the logs) stays the live flight's.
  // Returns the number of the frame that shows it (0: none, the flight has no focus vessel).
  long ShowMoment(const FlightMoment& moment);
  void EndMoment();
  bool showing() const { return showing_; }

 private:
  void Take(const StepSnapshot& snapshot);
  void Sample(const StepSnapshot& snapshot);
  // Docking and undocking as they happen, into the page's log; called when the fleet's list or links
  // changed (Fleet::links_changed).
  void WatchDocking(const StepSnapshot& snapshot);
  void Publish();
  void PublishState(std::chrono::steady_clock::time_point now);
  // The moment shown, in place of what the live flight has in state_.
  void PutMoment(LiveState* state) const;
  void PublishTimeline();

  const Simulation& simulation_;
  const FramePacer& pacer_;
  LivePublished* published_;
  LiveState state_;                                                   // big: kept here, never on the stack
  std::unique_ptr<LivePlots> plots_ = std::make_unique<LivePlots>();  // bigger: never on a stack
  std::chrono::steady_clock::time_point plots_due_{};
  long painted_ = -1;        // the pacer's frame count at the last publication
  long sampled_frame_ = -1;  // and at the last sample
  double next_sample_ = 0;
  std::chrono::steady_clock::time_point rate_wall_;
  std::chrono::steady_clock::time_point side_due_{};
  double rate_sim_ = 0;
  PumpProbe probe_;  // for PublishNow, which has no snapshot
  // The name of what each shown vessel was docked to (empty: nothing): names, since a reload makes every
  // vessel anew, at other addresses or at one another had.
  std::array<std::string, kLiveVessels> mates_{};
  std::uint64_t links_seen_ = 0;  // the fleet's links_changed() when mates_ was last brought up to date
  LiveRenderer renderer_;         // last: its thread stops before the rest goes
  struct HostNote {
    double time;
    std::string text;
  };
  std::vector<HostNote> notes_;  // the newest kLiveEvents
  std::size_t notes_total_ = 0;
  // The timeline's: marks (the first kTimelineMarks), the module events marked so far, the moment shown.
  LiveTimeline timeline_;
  std::size_t events_marked_ = 0;
  std::chrono::steady_clock::time_point timeline_due_{};
  bool showing_ = false;
  bool moment_side_ = false;  // the moment's side view not published yet
  FlightMoment moment_;
  std::unique_ptr<LiveState> shown_ = std::make_unique<LiveState>();  // big: never on the stack
};

}  // namespace sim
