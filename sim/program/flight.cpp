#include "sim/program/flight.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "sim/files/file_util.h"
#include "sim/program/finite_state.h"
#include "sim/program/flight_report.h"
#include "sim/program/png_outputs.h"
#include "sim/program/progress.h"
#include "sim/program/report.h"
#include "sim/program/stop_signal.h"

namespace sim {
namespace {

SimulationOptions HostOptions(const RunOptions& options) {
  SimulationOptions host;
  std::string here = ProgramDirectory();
  host.data_dir = options.data_dir.empty() ? here : options.data_dir;
  host.modules_dir = options.modules_dir.empty() ? here + "/Modules" : options.modules_dir;
  host.quiet = options.quiet;
  return host;
}

double TotalPropellant(const Simulation& simulation) {
  double total = 0;
  for (const auto& vessel : simulation.vessels()) total += vessel->PropellantMass();
  return total;
}

}  // namespace

Flight::Flight(const RunOptions& options, FlightInputs inputs)
    : options_(options),
      inputs_(std::move(inputs)),
      simulation_(std::make_unique<Simulation>(HostOptions(options))),
      frames_(options.no_frames ? 0.0 : options.fps) {
  simulation_->set_playback(inputs_.replay);
  simulation_->set_cockpit_frames(false);  // painted at the pacer's rate instead of every step
}

bool Flight::SetUp(std::string* error) {
  if (!simulation_->LoadScenario(inputs_.scenario, error)) return false;
  // A vessel flies without its mesh or a texture of it, but what it shows and writes would be wrong.
  for (const auto& vessel : simulation_->vessels()) {
    for (const VesselMesh& mesh : vessel->meshes) {
      if (mesh.mesh && mesh.mesh->texture_error.empty()) continue;
      const ScenarioShip* ship = nullptr;
      for (const ScenarioShip& s : inputs_.scenario.ships) {
        if (s.name == vessel->name()) ship = &s;
      }
      const std::string where = inputs_.scenario.path + ":" + std::to_string(ship ? ship->line : 0) + ": ";
      if (mesh.mesh) {
        *error = where + "a texture of vessel '" + vessel->name() + "' could not be loaded: " + mesh.mesh->texture_error;
      } else {
        const std::vector<std::string>& why = simulation_->mesh_errors();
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
    SetThrust(simulation_->FindVessel(input.vessel), input.group, input.level);
  }
  while (next_event_ < rec.events.size() && rec.events[next_event_].time <= t0) {
    simulation_->PlayEvent(rec.events[next_event_++]);
  }
}

bool Flight::Fly(long steps, std::string* error) {
  if (!options_.record_dir.empty()) {
    if (!recorder_.Start(options_.record_dir, simulation_->Save(inputs_.scenario.description), options_.dt, error)) {
      return false;
    }
    simulation_->set_recorder(&recorder_);
    summary_.files.push_back(options_.record_dir + "/");
  }
  // The report reads the trace back: without --trace it keeps its own beside the page.
  trace_path_ = options_.trace;
  if (trace_path_.empty() && !options_.report_dir.empty()) {
    if (!MakeDirectories(options_.report_dir)) {
      *error = "cannot create " + options_.report_dir;
      return Abandon();
    }
    trace_path_ = options_.report_dir + "/trace.csv";
  }
  if (!trace_path_.empty()) {
    if (!trace_.Open(trace_path_, error)) return Abandon();
    summary_.files.push_back(trace_path_);
  }
  trace_.WriteRows(*simulation_);  // the start, before any event
  docks_.Start(*simulation_);
  if (!options_.pipe_frames_dir.empty() && !pipe_frames_.Start(options_.pipe_frames_dir, *simulation_, error)) {
    return Abandon();
  }
  const auto started = std::chrono::steady_clock::now();

  // Step ends are whole multiples of dt, the last one cut short at --until, so time does not drift.
  const std::vector<ScriptEvent>& script = inputs_.script.events;
  ProgressBar progress(!options_.quiet);
  stopped_by_ = StopRequested();
  for (long i = 1; i <= steps && !stopped_by_; ++i) {
    double t0 = simulation_->time();
    ApplyDueEvents(t0);
    while (next_script_ < script.size() && script[next_script_].time <= t0) {
      if (!ApplyScriptEvent(script[next_script_++], error)) return Abandon();
    }
    double end = std::min(static_cast<double>(i) * options_.dt, options_.until);
    simulation_->Step(end - t0);
    // Stopped before the step's numbers reach the trace, a save or a picture.
    if (const Vessel* bad = FirstNonFiniteVessel(*simulation_)) {
      char when[64];
      std::snprintf(when, sizeof when, "%.4f", simulation_->time());
      *error = "vessel '" + bad->name() + "' reached a position, velocity, attitude or turn rate that is not a "
               "finite number at t = " + when + " s; the run stops there";
      return Abandon();
    }
    if (frames_.Due()) simulation_->cockpit_host().Frame();
    trace_.WriteRows(*simulation_);
    docks_.AfterStep(*simulation_);
    if (!pipe_frames_.AfterStep(*simulation_, error)) return Abandon();
    ++summary_.steps;
    progress.Update(simulation_->time(), options_.until);
    stopped_by_ = StopRequested();
  }
  progress.Finish();
  if (!pipe_frames_.Finish(error)) return Abandon();
  wall_seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  summary_.time = simulation_->time();
  summary_.flight_wall = wall_seconds_;
  summary_.events = simulation_->event_log().size();
  summary_.propellant_used = start_propellant_ - TotalPropellant(*simulation_);
  simulation_->set_recorder(nullptr);
  // Stopped from outside: the trace and the recording end whole at the last step; the scenario is
  // not saved and no picture or report written, since it is not the end the user asked for.
  RecordingEnd how = stopped_by_ ? RecordingEnd::kInterrupted : RecordingEnd::kComplete;
  if (!trace_.Close(error) || !recorder_.Finish(how, simulation_->time(), error)) return false;
  summary_.files.insert(summary_.files.end(), pipe_frames_.files().begin(), pipe_frames_.files().end());
  if (stopped_by_) return true;
  if (next_script_ < script.size()) {
    simulation_->Warn(inputs_.script.path + ": " + std::to_string(script.size() - next_script_) +
                      " event(s) at or after the end of the run were not applied");
  }
  return WriteOutputs(error) && WriteReport(error);
}

bool Flight::Abandon() {
  // The run failed: what was recorded up to here is still a flight, marked as cut off.
  simulation_->set_recorder(nullptr);
  std::string ignored;
  trace_.Close(&ignored);
  recorder_.Finish(RecordingEnd::kInterrupted, simulation_->time(), &ignored);
  return false;
}

bool Flight::WriteOutputs(std::string* error) {
  if (!options_.save.empty()) {
    if (!WriteScenarioFile(options_.save, simulation_->Save(inputs_.scenario.description), error)) return false;
    summary_.files.push_back(options_.save);
  }
  if (!options_.png_dir.empty() && !WritePngOutputs(*simulation_, options_.png_dir, &summary_.files, error)) {
    return false;
  }
  return true;
}

bool Flight::WriteReport(std::string* error) {
  if (options_.report_dir.empty()) return true;
  ReportInputs report;
  const std::string& scenario = inputs_.scenario.path;
  report.title = options_.playback_dir.empty() ? "VELTRIX flight: " + scenario.substr(scenario.find_last_of("/\\") + 1)
                                               : "VELTRIX replay of " + options_.playback_dir;
  report.trace_path = trace_path_;
  report.summary = ReportSummary{summary_.time, summary_.steps, wall_seconds_, summary_.propellant_used,
                                 FinalPumps(*simulation_)};
  report.events = FlightEvents(inputs_.script, options_.until, simulation_->event_log(), click_effects_, docks_.events());
  // The pictures, in the report's folder (written there unless --png already did).
  std::vector<std::string> pictures;
  if (options_.png_dir != options_.report_dir) {
    if (!WritePngOutputs(*simulation_, options_.report_dir, &pictures, error)) return false;
    summary_.files.insert(summary_.files.end(), pictures.begin(), pictures.end());
  } else {
    for (const std::string& file : summary_.files) {
      if (file.size() > 4 && file.compare(file.size() - 4, 4, ".png") == 0) pictures.push_back(file);
    }
  }
  // Pictures people look at first; the raw textures and pipe frames stay files beside the page.
  for (const char* suffix : {"-cockpit.png", "scene.png", "-side.png", "-vc.png"}) {
    const std::string end = suffix;
    for (const std::string& file : pictures) {
      if (file.size() >= end.size() && file.compare(file.size() - end.size(), end.size(), end) == 0) {
        report.pictures.push_back(file);
      }
    }
  }
  // The pipe's frames, at most kReportFrames spread evenly over them: the page stays a few hundred kB.
  constexpr std::size_t kReportFrames = 24;
  const std::vector<std::string>& frames = pipe_frames_.files();
  const std::size_t shown = std::min(frames.size(), kReportFrames);
  for (std::size_t k = 0; k < shown; ++k) {
    report.frames.push_back(frames[shown > 1 ? k * (frames.size() - 1) / (shown - 1) : 0]);
  }
  std::string written;
  if (!sim::WriteReport(options_.report_dir, report, &written, error)) return false;
  summary_.files.push_back(written);
  return true;
}

}  // namespace sim
