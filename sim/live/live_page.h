// The live page's step observer: after the frame pacer painted the cockpit, it renders the focus
// vessel's eye view (and now and then its side view) and publishes them with the flight's state for the
// server's thread. Between frames it only keeps the plots' samples, in storage reserved up front.
#pragma once

#include <chrono>
#include <memory>

#include "sim/flight/craft.h"
#include "sim/flight/frame_pacer.h"
#include "sim/flight/step_observer.h"
#include "sim/live/live_state.h"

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

  bool Start(const StepSnapshot& snapshot, std::string* error) override;
  bool AfterStep(const StepSnapshot& snapshot, std::string* error) override;

  // The flight's own state, taken into the next publication.
  void SetStatus(const LiveFlightStatus& status);
  // One line of the page's own log: what the person did, at simulation time t.
  void AddAction(double t, std::string_view text);
  // Publishes at once (after the page's commands): the cockpit as last painted.
  void PublishNow(bool render = true);
  // Publishes the pacer's newest frame between steps (while waiting for the wall clock or paused),
  // within the rendering budget.
  void PublishPainted();
  // The share of the wall clock rendering may take: most of it in real time, where a step costs little
  // beside it; half when flying as fast as it goes.
  void set_render_share(double share) { render_share_ = share; }

 private:
  void Take(const StepSnapshot& snapshot);
  void Sample(const StepSnapshot& snapshot);
  // Docking and undocking as they happen, into the page's log.
  void WatchDocking(const StepSnapshot& snapshot);
  // The state always; the pictures rendered when render is true (else the page keeps its last ones).
  void Publish(bool render);
  void PublishState(std::chrono::steady_clock::time_point now);
  // Rendering the eye view is the costly part: it gets at most a share of the wall-clock time, so a slow
  // machine shows fewer frames rather than flying slower than the warp asks.
  bool WithinBudget() const;

  const Simulation& simulation_;
  const FramePacer& pacer_;
  LivePublished* published_;
  LiveState state_;                                                   // big: kept here, never on the stack
  std::unique_ptr<LivePlots> plots_ = std::make_unique<LivePlots>();  // bigger: never on a stack
  std::chrono::steady_clock::time_point plots_due_{};
  long painted_ = -1;  // the pacer's frame count at the last publication
  long publications_ = 0;
  double next_sample_ = 0;
  std::chrono::steady_clock::time_point rate_wall_;
  std::chrono::steady_clock::time_point next_render_{};
  double render_share_ = 0.8;
  double rate_sim_ = 0;
  PumpProbe probe_;                                  // for PublishNow, which has no snapshot
  std::array<const Vessel*, kLiveVessels> mates_{};  // what each shown vessel was docked to
};

}  // namespace sim
