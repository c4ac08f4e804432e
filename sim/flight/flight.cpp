#include "sim/flight/flight.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "sim/files/file_util.h"
#include "sim/flight/stop_signal.h"
#include "sim/io/input_file.h"
#include "sim/memory/heap_trim.h"

namespace sim {
namespace {

SimulationOptions HostOptions(const RunOptions& options) {
  SimulationOptions host;
  std::string here = ProgramDirectory();
  host.data_dir = options.data_dir.empty() ? here : options.data_dir;
  host.modules_dir = options.modules_dir.empty() ? here + "/Modules" : options.modules_dir;
  host.quiet = options.quiet;
  host.module_copies_dir = options.module_copies_dir;
  host.flight_model = options.flight_model;
  return host;
}

double TotalPropellant(const Simulation& simulation) {
  double total = 0;
  for (const auto& vessel : simulation.world().vessels()) total += vessel->PropellantMass();
  return total;
}

}  // namespace

Flight::Flight(const RunOptions& options, FlightInputs inputs)
    : options_(options),
      inputs_(std::move(inputs)),
      simulation_(std::make_unique<Simulation>(HostOptions(options))),
      pacer_(options.no_frames ? 0.0 : options.fps, &simulation_->cockpit_host()),
      progress_(!options.quiet && !options.live.on, options.until),
      rows_(simulation_.get()) {
  simulation_->flight_log().set_playback(inputs_.replay);
  observers_ = {&guard_, &pacer_, &trace_, &progress_};
}

void Flight::AddObserver(StepObserver* observer, ObserverPlace place) {
  const auto before = place == ObserverPlace::kJudge ? observers_.begin() + 1 + static_cast<long>(judges_++)
                                                     : observers_.end() - 1;
  observers_.insert(before, observer);
}

bool Flight::SetUp(std::string* error, ScenarioLines lines) {
  if (lines == ScenarioLines::kReleased) {
    if (!simulation_->module_host().LoadScenarioReleasingLines(&inputs_.scenario, error)) return false;
    ReturnFreedHeapPages();  // the last of the lines let go
  } else if (!simulation_->module_host().LoadScenario(inputs_.scenario, error)) {
    return false;
  }
  // A vessel flies without its mesh or a texture of it, but what it shows and writes would be wrong.
  for (const auto& vessel : simulation_->world().vessels()) {
    for (const VesselMesh& mesh : vessel->meshes) {
      if (mesh.mesh && mesh.mesh->texture_error.empty()) continue;
      const ScenarioShip* ship = nullptr;
      for (const ScenarioShip& s : inputs_.scenario.ships) {
        if (s.name == vessel->name()) ship = &s;
      }
      const std::string where = inputs_.scenario.path + ":" + std::to_string(ship ? ship->line : 0) + ": ";
      if (mesh.mesh) {
        *error = where + "a texture of vessel '" + vessel->name() +
                 "' could not be loaded: " + mesh.mesh->texture_error;
      } else {
        const std::vector<std::string>& why = simulation_->world().mesh_errors();
        *error = where + "a mesh of vessel '" + vessel->name() + "' could not be loaded" +
                 (why.empty() ? " from " + simulation_->options().data_dir + "/Meshes" : ": " + why.front());
      }
      return false;
    }
  }
  start_propellant_ = TotalPropellant(*simulation_);
  return true;
}

void Flight::ApplyDueEvents(double t0) {
  // Replayed inputs and events first, then the live script on top.
  const Recording& rec = inputs_.recording;
  while (next_input_ < rec.inputs.size() && rec.inputs[next_input_].time <= t0) {
    const RecordedInput& input = rec.inputs[next_input_++];
    SetThrust(simulation_->world().FindVessel(input.vessel), input.group, input.level);
  }
  while (next_event_ < rec.events.size() && rec.events[next_event_].time <= t0) {
    const RecordedEvent& event = rec.events[next_event_++];
    // A type no module takes (a log edited by hand, or of another version) changes nothing: said, with
    // its line, so a replay that differs from its flight shows why.
    if (!simulation_->module_host().PlayEvent(event)) {
      simulation_->warnings().Warn(AtLine(options_.playback_dir + "/events.log", event.line,
                                          "vessel " + event.vessel + " did not take the recorded event '" + event.type +
                                              "': a type its module does not know"));
    }
  }
}

bool Flight::Observe(long step, std::string* error) {
  rows_.Expire();
  const StepSnapshot snapshot(simulation_->world().time(), step, simulation_->world().vessels(),
                              simulation_->cockpit_host().focus(), &rows_);
  if (step != 0) {
    for (StepObserver* observer : stepping_) {
      if (!observer->AfterStep(snapshot, error)) return false;
    }
    return true;
  }
  for (StepObserver* observer : observers_) {
    if (!observer->Start(snapshot, error)) return false;
  }
  // A step's few nanoseconds at warp: the observers with nothing to do are not called each step.
  stepping_.clear();
  for (StepObserver* observer : observers_) {
    if (observer->WatchesSteps()) stepping_.push_back(observer);
  }
  return true;
}

bool Flight::FinishObservers(bool completed, std::string* error) {
  observers_finished_ = true;
  bool ok = true;
  for (StepObserver* observer : observers_) {
    std::string why;
    if (!observer->Finish(completed, &why) && ok) {
      ok = false;
      *error = why;
    }
  }
  return ok;
}

bool Flight::Fly(long steps, std::string* error) {
  if (!options_.record_dir.empty()) {
    if (!recorder_.Start(options_.record_dir, simulation_->module_host().Save(inputs_.scenario.description),
                         options_.dt, error)) {
      return false;
    }
    simulation_->flight_log().set_recorder(&recorder_);
    summary_.files.push_back(options_.record_dir + "/");
  }
  if (!options_.trace.empty()) {
    if (!trace_.Open(options_.trace, error)) return Abandon(error);
    summary_.files.push_back(options_.trace);
  }
  if (!Observe(0, error)) return Abandon(error);  // the start, before any event
  const auto started = std::chrono::steady_clock::now();

  // Step ends are whole multiples of dt, the last one at --until (sim/flight/step_count.h), so time
  // does not drift.
  const std::vector<ScriptEvent>& script = inputs_.script.events;
  SetStopPhase(StopPhase::kFlying,
               " during a step: what the trace and the recording hold so far is kept in "
               "temporary files beside them");
  stopped_by_ = StopRequested();
  for (long i = 1; i <= steps && !stopped_by_; ++i) {
    if (!hooks_.empty()) {
      for (FlightHooks* hook : hooks_) {
        if (!hook->BeforeStep(error)) return Abandon(error);
      }
      stopped_by_ = StopRequested();
      if (stopped_by_ || EndRequested()) break;
    }
    if (!FlyStep(i, steps, error)) return Abandon(error);
    stopped_by_ = StopRequested();
  }
  // The flight has ended: a signal from here on lets the output being written finish and starts no
  // other (sim/flight/stop_signal.h).
  BeginCommit(options_);
  stopped_by_ = StopRequested();  // also one that came after the last step's look
  // The flight's own time takes in the observers' ends: the trace's last rows and the pipe frames still
  // being written.
  const bool cut = stopped_by_ || EndRequested();
  const bool observers_ended = FinishObservers(!cut, error);
  wall_seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  summary_.time = simulation_->world().time();
  summary_.flight_wall = wall_seconds_;
  summary_.events = simulation_->flight_log().event_log().size();
  summary_.propellant_used = start_propellant_ - TotalPropellant(*simulation_);
  simulation_->flight_log().set_recorder(nullptr);
  // Stopped from outside: the trace and the recording end whole at the last step; the scenario is
  // not saved and no picture or report written, since it is not the end the user asked for. Ended by a
  // hook (a reset from the live page), the recording is complete up to there: it replays without --partial.
  RecordingEnd how = stopped_by_ ? RecordingEnd::kInterrupted : RecordingEnd::kComplete;
  if (!observers_ended) return Abandon(error);
  OutputWritten(FlightOutput::kTrace);
  OutputWritten(FlightOutput::kPipeFrames);
  if (!recorder_.Finish(how, simulation_->world().time(), error)) return false;
  OutputWritten(FlightOutput::kRecording);
  for (FlightHooks* hook : hooks_) hook->ListFiles(&summary_.files);
  if (cut || StoppedAfterFlight()) return true;
  if (next_script_ < script.size()) {
    simulation_->warnings().Warn(inputs_.script.path + ": " + std::to_string(script.size() - next_script_) +
                                 " event(s) at or after the end of the run were not applied");
  }
  if (!WriteOutputs(error)) return false;
  OutputWritten(FlightOutput::kSave);
  if (StoppedAfterFlight()) return true;
  for (FlightHooks* hook : hooks_) {
    if (!hook->WriteOutputs(&summary_.files, error)) return false;
  }
  OutputWritten(FlightOutput::kPictures);
  OutputWritten(FlightOutput::kReport);
  return true;
}

bool Flight::FlyStep(long i, long steps, std::string* error) {
  const std::vector<ScriptEvent>& script = inputs_.script.events;
  double t0 = simulation_->world().time();
  ApplyDueEvents(t0);
  while (next_script_ < script.size() && script[next_script_].time <= t0) {
    if (!ApplyScriptEvent(script[next_script_++], error)) return false;
  }
  double end = i == steps ? options_.until : std::min(static_cast<double>(i) * options_.dt, options_.until);
  simulation_->Step(end - t0);
  // A dead trace or recording ends the run now, not after the whole flight.
  if (!Observe(i, error) || !recorder_.Healthy(error)) return false;
  ++summary_.steps;
  return true;
}

bool Flight::SplitTrace(const std::function<bool(std::string*)>& keep, std::string* error) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(options_.trace, ec);
  const bool plain = !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
  if (!trace_.is_open() || !plain) return keep(error);
  if (!trace_.Finish(true, error) || !keep(error) || !trace_.Open(options_.trace, error)) return false;
  rows_.Expire();
  const StepSnapshot snapshot(simulation_->world().time(), summary_.steps, simulation_->world().vessels(),
                              simulation_->cockpit_host().focus(), &rows_);
  return trace_.Start(snapshot, error);
}

bool Flight::StoppedAfterFlight() {
  if (!stopped_by_ && StopRequested()) {
    stopped_by_ = StopRequested();
    stopped_after_flight_ = true;
  }
  return stopped_after_flight_;
}

bool Flight::Abandon(std::string* error) {
  // The run failed: the earlier trace and recording stay; what this run wrote of them is kept beside
  // them, the recording marked as cut off.
  simulation_->flight_log().set_recorder(nullptr);
  const std::string trace = trace_.Abandon();
  if (!trace.empty()) *error += "; the trace so far is kept in " + trace;
  std::string ignored;
  if (!observers_finished_) FinishObservers(false, &ignored);
  const std::vector<std::string> recording = recorder_.Abandon(simulation_->world().time());
  for (std::size_t i = 0; i < recording.size(); ++i) {
    *error += (i ? ", " : "; the recording so far is kept in ") + recording[i];
  }
  return false;
}

bool Flight::WriteOutputs(std::string* error) {
  if (options_.save.empty()) return true;
  if (!WriteScenarioFile(options_.save, simulation_->module_host().Save(inputs_.scenario.description), error))
    return false;
  summary_.files.push_back(options_.save);
  return true;
}

}  // namespace sim
