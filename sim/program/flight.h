// One flight of the program: the simulation driven step by step, with the script's events, the
// recorder's events and inputs, and after every step one snapshot handed to the step observers
// (sim/program/step_observer.h says their order and the snapshot's lifetime); at the end, the files the
// observers' collections make.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "sim/files/recorder.h"
#include "sim/program/cli.h"
#include "sim/program/dock_watch.h"
#include "sim/program/expectations.h"
#include "sim/program/flight_inputs.h"
#include "sim/program/frame_pacer.h"
#include "sim/program/live_control.h"
#include "sim/program/live_page.h"
#include "sim/program/non_finite_guard.h"
#include "sim/program/pipe_frames.h"
#include "sim/program/progress.h"
#include "sim/program/report_series.h"
#include "sim/program/snapshot_rows.h"
#include "sim/program/trace_writer.h"
#include "sim/session/simulation.h"

namespace sim {

struct FlightSummary {
  double time = 0;
  long steps = 0;
  std::size_t events = 0;  // RecordEvent calls the modules made
  double propellant_used = 0;
  double flight_wall = 0;  // s of wall time the steps took (kSpeedCovers)
  std::vector<std::string> files;
};

class Flight {
 public:
  Flight(const RunOptions& options, FlightInputs inputs);

  // Creates the vessels; false (exit status 2) with a message when the input cannot be flown.
  bool SetUp(std::string* error);
  // Flies the steps (sim/program/step_count.h) and writes the outputs; false (exit status 1) with a
  // message on failure. A stop asked for by a signal ends the flight after the current step, closing
  // the trace and the recording (marked interrupted) and writing no other output: then stopped_by()
  // is the signal.
  bool Fly(long steps, std::string* error);
  int stopped_by() const { return stopped_by_; }

  // Flies for the live page (before Fly): paced by the wall clock, its commands drained between steps,
  // its page one more observer. control outlives the flight.
  void set_live(LiveControl* control);
  // The page asked to start again from the scenario: the flight ended as if stopped.
  bool reset_requested() const { return reset_; }

  Simulation& simulation() { return *simulation_; }
  const FlightInputs& inputs() const { return inputs_; }
  const FlightSummary& summary() const { return summary_; }
  const FramePacer& pacer() const { return pacer_; }
  const ExpectationChecker& expectations() const { return expectations_; }
  double wall_seconds() const { return wall_seconds_; }

 private:
  void ApplyDueEvents(double t0);
  bool ApplyScriptEvent(const ScriptEvent& event, std::string* error);
  void ApplyClick(const ScriptEvent& event, Vessel* vessel);
  void SetThrust(Vessel* vessel, int group, double level);
  // The snapshot of now, to every observer in order; false at the first that fails.
  bool Observe(long step, std::string* error);
  // Ends every observer; false with the first failure's message.
  bool FinishObservers(bool completed, std::string* error);
  bool WriteOutputs(std::string* error);
  bool WriteReport(std::string* error);
  bool Abandon(std::string* error);
  // The live page's part between two steps: its commands, then the wall clock (or the pause).
  bool LiveBetweenSteps(std::string* error);
  // Applies what is queued; true when any command changed what the page shows.
  bool DrainLive();
  bool ApplyLiveCommand(const LiveCommand& command);
  void LiveClick(double u, double v);
  void LiveSave();
  void LiveRecord(bool start);
  void RebaseLiveClock();
  void UpdateLiveStatus();
  Vessel* Target(const std::string& name) const;

  RunOptions options_;
  FlightInputs inputs_;
  std::unique_ptr<Simulation> simulation_;
  Recorder recorder_;

  // The step observers, in the order they see each snapshot.
  NonFiniteGuard guard_;
  ExpectationChecker expectations_;
  FramePacer pacer_;
  TraceWriter trace_;
  ReportSeries report_series_;
  PipeFrames pipe_frames_;
  DockWatch docks_;
  ProgressObserver progress_;
  std::unique_ptr<LivePage> live_page_;
  std::vector<StepObserver*> observers_;
  SnapshotRows rows_;
  bool observers_finished_ = false;

  std::vector<Picture> report_pictures_;
  std::vector<std::string> click_effects_;  // what each script event that was a click did
  double wall_seconds_ = 0;
  std::size_t next_script_ = 0;
  std::size_t next_event_ = 0;
  std::size_t next_input_ = 0;
  double start_propellant_ = 0;
  int stopped_by_ = 0;

  LiveControl* live_ = nullptr;
  bool reset_ = false;
  bool step_once_ = false;
  std::chrono::steady_clock::time_point live_wall_;  // the wall clock's time when simulation time was live_sim_
  double live_sim_ = 0;
  FlightSummary summary_;
};

}  // namespace sim
