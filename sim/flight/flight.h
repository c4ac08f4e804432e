// One flight of the program: the simulation driven step by step, with the script's events, the
// recorder's events and inputs, and after every step one snapshot handed to the step observers
// (sim/flight/step_observer.h says their order and the snapshot's lifetime); at the end, the files the
// observers' collections make.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/files/recorder.h"
#include "sim/flight/flight_hooks.h"
#include "sim/flight/flight_inputs.h"
#include "sim/flight/frame_pacer.h"
#include "sim/flight/non_finite_guard.h"
#include "sim/flight/progress.h"
#include "sim/flight/run_options.h"
#include "sim/flight/snapshot_rows.h"
#include "sim/flight/trace_writer.h"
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

// Where an observer a command adds sees each snapshot: judges before the frame pacer (they judge what
// the trace will show), collectors after the trace (in the order added), all before the progress bar.
enum class ObserverPlace { kJudge, kCollect };

class Flight {
 public:
  Flight(const RunOptions& options, FlightInputs inputs);

  // Whether SetUp may let each ship's lines go once its vessel is made (ModuleHost::
  // LoadScenarioReleasingLines): only where nothing flies these inputs again, as a live timeline does.
  enum class ScenarioLines { kKept, kReleased };
  // Creates the vessels; false (exit status 2) with a message when the input cannot be flown.
  bool SetUp(std::string* error, ScenarioLines lines = ScenarioLines::kKept);
  // Flies the steps (sim/program/step_count.h) and writes the outputs; false (exit status 1) with a
  // message on failure. A stop asked for by a signal ends the flight after the current step, closing
  // the trace and the recording (marked interrupted) and writing no other output: then stopped_by()
  // is the signal.
  bool Fly(long steps, std::string* error);
  int stopped_by() const { return stopped_by_; }
  // The signal came once the flight had ended, while its outputs were put in place: those written are
  // whole, the others (OutputsNotWritten()) were not started.
  bool stopped_after_flight() const { return stopped_after_flight_; }

  // Flown by someone else a step at a time, without Fly's outputs or its stop handling (the live
  // timeline's second flight of the same inputs): Begin observes the start, then FlyStep(1), FlyStep(2),
  // ... fly the steps Fly would (steps as Fly's). False with a message.
  bool Begin(std::string* error) { return Observe(0, error); }
  bool FlyStep(long i, long steps, std::string* error);

  // A live flight's segment ended within the flight (a module reload): the trace put in place whole, keep
  // called (it moves it to its segment's name), and the trace begun again at its path with a row for
  // every vessel as it is now. Without a trace, or one into something that is not a plain file (a FIFO,
  // a device: the rows go on in it), only keep is called. False with a message.
  bool SplitTrace(const std::function<bool(std::string*)>& keep, std::string* error);

  // Before Fly: one more observer (it outlives the flight's Fly), and one more hook.
  void AddObserver(StepObserver* observer, ObserverPlace place);
  void AddHook(FlightHooks* hook) { hooks_.push_back(hook); }
  // A hook's: the flight is to end before the next step as if stopped (the page asked to start again).
  // A flag rather than a question put to every hook every step.
  void RequestEnd() { end_requested_ = true; }

  Simulation& simulation() { return *simulation_; }
  const Simulation& simulation() const { return *simulation_; }
  const RunOptions& options() const { return options_; }
  const FlightInputs& inputs() const { return inputs_; }
  const FlightSummary& summary() const { return summary_; }
  FramePacer& pacer() { return pacer_; }
  const FramePacer& pacer() const { return pacer_; }
  Recorder& recorder() { return recorder_; }
  // A mouse event on the focus vessel's click area, by the one path every click takes (the script's,
  // the live page's): the cockpit painted first, and what changed said in the outcome.
  ClickOutcome Click(int area, int event);
  // What each script event that was a click did, by the event's index ("" for the others).
  const std::vector<std::string>& click_effects() const { return click_effects_; }
  double wall_seconds() const { return wall_seconds_; }
  // A file written on the flight's behalf (a save from the page), for the summary.
  void AddFile(const std::string& path) { summary_.files.push_back(path); }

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
  bool Abandon(std::string* error);
  // Whether a signal came after the flight; notes it.
  bool StoppedAfterFlight();
  bool EndRequested() const { return end_requested_; }
  Vessel* Target(const std::string& name) const;

  RunOptions options_;
  FlightInputs inputs_;
  std::unique_ptr<Simulation> simulation_;
  Recorder recorder_;

  // The flight's own step observers; observers_ holds them and the added ones in the order they see
  // each snapshot.
  NonFiniteGuard guard_;
  FramePacer pacer_;
  TraceWriter trace_;
  ProgressObserver progress_;
  std::vector<StepObserver*> observers_;
  std::vector<StepObserver*> stepping_;  // of observers_, those that watch the steps after the start
  std::size_t judges_ = 0;               // observers added at ObserverPlace::kJudge
  std::vector<FlightHooks*> hooks_;
  SnapshotRows rows_;
  bool observers_finished_ = false;

  std::vector<std::string> click_effects_;  // what each script event that was a click did
  double wall_seconds_ = 0;
  std::size_t next_script_ = 0;
  std::size_t next_event_ = 0;
  std::size_t next_input_ = 0;
  double start_propellant_ = 0;
  int stopped_by_ = 0;
  bool stopped_after_flight_ = false;
  bool end_requested_ = false;
  FlightSummary summary_;
};

}  // namespace sim
