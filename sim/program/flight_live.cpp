// The flight's side of the live page: the commands it queued, applied between steps, and the pacing
// by the wall clock (real time x warp, or paused).
#include <cstdio>
#include <filesystem>
#include <thread>

#include "sim/files/file_util.h"
#include "sim/program/craft.h"
#include "sim/program/flight.h"
#include "sim/program/stop_signal.h"

namespace sim {
namespace {

constexpr auto kPoll = std::chrono::milliseconds(50);       // how often a pause looks at the queue and signals
constexpr auto kBehind = std::chrono::milliseconds(250);    // later than this, the clock is not caught up
constexpr auto kFrameCheck = std::chrono::milliseconds(4);  // a frame shown at most this late while waiting
constexpr std::size_t kDrainAtOnce = 16;

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// The first of PREFIX-001, PREFIX-002, ... in dir that names nothing yet.
std::string NextFree(const std::string& dir, const char* prefix, const char* suffix) {
  for (int n = 1;; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%03d%s", prefix, n, suffix);
    std::string path = dir + "/" + name;
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) return path;
  }
}

}  // namespace

void Flight::set_live(LiveControl* control) {
  live_ = control;
  live_page_ = std::make_unique<LivePage>(*simulation_, pacer_, control->published);
  // The live page comes after the pipe frames and before the progress bar.
  observers_.insert(observers_.end() - 1, live_page_.get());
  ++live_->flight;
  RebaseLiveClock();
  UpdateLiveStatus();
}

void Flight::RebaseLiveClock() {
  live_wall_ = std::chrono::steady_clock::now();
  live_sim_ = simulation_->world().time();
}

void Flight::UpdateLiveStatus() {
  live_page_->set_render_share(live_->warp == 0 ? 0.5 : 0.8);
  live_page_->SetStatus(LiveFlightStatus{live_->flight, live_->paused, live_->warp, live_->commands,
                                         recorder_.recording(), live_->status.c_str()});
}

bool Flight::LiveBetweenSteps(std::string*) {
  using Clock = std::chrono::steady_clock;
  if (DrainLive()) {
    pacer_.PaintNow();  // what the commands changed, shown at once rather than at the next frame
    live_page_->PublishNow();
  }
  while (!reset_ && !StopRequested()) {
    Clock::duration wait = kPoll;
    if (live_->paused) {
      if (step_once_) {
        step_once_ = false;
        break;
      }
    } else {
      if (live_->warp == 0) break;
      const auto due = live_wall_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                        (simulation_->world().time() - live_sim_) / live_->warp));
      const auto now = Clock::now();
      if (now >= due) {
        if (now - due > kBehind) RebaseLiveClock();  // too slow for this warp: go on from here, not in a burst
        break;
      }
      wait = std::min<Clock::duration>(due - now, kPoll);
    }
    live_->queue->WaitFor(std::min<Clock::duration>(wait, kFrameCheck));
    if (DrainLive()) {
      pacer_.PaintNow();
      live_page_->PublishNow();
    } else if (pacer_.Due()) {
      // Steps slower than frames (real time, a pause): the display goes on at its own rate.
      pacer_.PaintNow();
      live_page_->PublishPainted();
    }
  }
  return true;
}

bool Flight::DrainLive() {
  LiveCommand commands[kDrainAtOnce];
  const std::size_t n = live_->queue->Drain(commands, kDrainAtOnce);
  bool shown = false;
  for (std::size_t i = 0; i < n && !reset_; ++i) {
    shown = ApplyLiveCommand(commands[i]) || shown;
    ++live_->commands;
  }
  if (n) UpdateLiveStatus();
  return shown || n > 0;
}

bool Flight::ApplyLiveCommand(const LiveCommand& command) {
  Vessel* focus = simulation_->cockpit_host().focus();
  switch (command.kind) {
    case LiveCommandKind::kClickAt: LiveClick(command.u, command.v); return true;
    case LiveCommandKind::kKey:
      if (!focus) {
        live_->status = "no vessel has the focus: key ignored";
        return false;
      }
      simulation_->module_host().PressKey(focus, static_cast<DWORD>(command.code), command.down);
      live_->status = "key " + std::to_string(command.code) + (command.down ? "" : " up") + " to " + focus->name();
      return true;
    case LiveCommandKind::kPause:
      live_->paused = true;
      live_->status = "paused";
      return true;
    case LiveCommandKind::kResume:
      live_->paused = false;
      RebaseLiveClock();
      live_->status = "running";
      return true;
    case LiveCommandKind::kStep:
      live_->paused = true;
      step_once_ = true;
      live_->status = "one step";
      return true;
    case LiveCommandKind::kWarp:
      live_->warp = command.warp;
      RebaseLiveClock();
      live_->status = command.warp == 0 ? "warp: as fast as it goes" : "warp " + Number(command.warp) + "x";
      return true;
    case LiveCommandKind::kFocus:
      if (Vessel* vessel = simulation_->world().FindVessel(command.vessel)) {
        simulation_->cockpit_host().Enter(vessel);
        live_->status = "focus on " + vessel->name();
      } else {
        live_->status = std::string("no vessel named ") + command.vessel;
      }
      return true;
    case LiveCommandKind::kSave: LiveSave(); return true;
    case LiveCommandKind::kRecordStart:
    case LiveCommandKind::kRecordStop: LiveRecord(command.kind == LiveCommandKind::kRecordStart); return true;
    case LiveCommandKind::kReset:
      reset_ = true;
      live_->status = "reset to the scenario";
      return true;
  }
  return false;
}

// As `click-at` in a script: the area under the picture point, by the same picking, takes a press.
void Flight::LiveClick(double u, double v) {
  CockpitHost& cockpit = simulation_->cockpit_host();
  if (!simulation_->cockpit_host().focus()) {
    live_->status = "no vessel has the focus: click ignored";
    return;
  }
  const int area = cockpit.PickAt(u, v);
  const ClickArea* target = area ? cockpit.cockpit().FindClickArea(area) : nullptr;
  if (!target) {
    live_->status = "click at " + Number(u) + " " + Number(v) + ": no click area there";
    return;
  }
  if (!(target->mouse & PANEL_MOUSE_LBDOWN)) {
    live_->status = "area " + std::to_string(area) + " does not take a left-button press";
    return;
  }
  pacer_.PaintNow();  // the click meets the cockpit as it looks now
  cockpit.Click(area, PANEL_MOUSE_LBDOWN);
  live_->status = "clicked area " + std::to_string(area) + " (" + CockpitAreaName(area) + ")";
}

void Flight::LiveSave() {
  std::string error;
  if (!MakeDirectories(live_->out_dir, &error)) {
    live_->status = error;
    return;
  }
  const std::string path = NextFree(live_->out_dir, "save", ".scn");
  if (!WriteScenarioFile(path, simulation_->module_host().Save(inputs_.scenario.description), &error)) {
    live_->status = error;
    return;
  }
  summary_.files.push_back(path);
  live_->status = "saved " + path;
}

void Flight::LiveRecord(bool start) {
  std::string error;
  if (!start) {
    if (!recorder_.recording()) {
      live_->status = "not recording";
      return;
    }
    simulation_->flight_log().set_recorder(nullptr);
    live_->status = recorder_.Finish(RecordingEnd::kComplete, simulation_->world().time(), &error) ? "recording stopped"
                                                                                                   : error;
    return;
  }
  if (recorder_.recording()) {
    live_->status = "already recording";
    return;
  }
  if (!MakeDirectories(live_->out_dir, &error)) {
    live_->status = error;
    return;
  }
  const std::string dir = NextFree(live_->out_dir, "recording", "");
  recorder_.set_origin(simulation_->world().time());
  if (!recorder_.Start(dir, simulation_->module_host().Save(inputs_.scenario.description), options_.dt, &error)) {
    live_->status = error;
    return;
  }
  simulation_->flight_log().set_recorder(&recorder_);
  summary_.files.push_back(dir + "/");
  live_->status = "recording into " + dir;
}

}  // namespace sim
