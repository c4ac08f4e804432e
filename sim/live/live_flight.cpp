#include "sim/live/live_flight.h"

#include <cstdio>
#include <filesystem>
#include <thread>

#include "sim/files/file_util.h"
#include "sim/flight/craft.h"
#include "sim/flight/stop_signal.h"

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

LiveDriver::LiveDriver(Flight* flight, LiveControl* control)
    : flight_(*flight),
      simulation_(flight->simulation()),
      live_(control),
      page_(flight->simulation(), flight->pacer(), control->published) {
  // The live page comes after the pipe frames and before the progress bar.
  flight_.AddObserver(&page_, ObserverPlace::kCollect);
  flight_.AddHook(this);
  ++live_->flight;
  RebaseClock();
  UpdateStatus();
}

void LiveDriver::RebaseClock() {
  wall_ = std::chrono::steady_clock::now();
  sim_ = simulation_.world().time();
}

void LiveDriver::UpdateStatus() {
  page_.set_render_share(live_->warp == 0 ? 0.5 : 0.8);
  page_.SetStatus(LiveFlightStatus{live_->flight, live_->paused, live_->warp, live_->commands,
                                   flight_.recorder().recording(), live_->status.c_str()});
}

bool LiveDriver::BeforeStep(std::string*) {
  using Clock = std::chrono::steady_clock;
  if (Drain()) {
    flight_.pacer().PaintNow();  // what the commands changed, shown at once rather than at the next frame
    page_.PublishNow();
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
      const auto due = wall_ + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>((simulation_.world().time() - sim_) / live_->warp));
      const auto now = Clock::now();
      if (now >= due) {
        if (now - due > kBehind) RebaseClock();  // too slow for this warp: go on from here, not in a burst
        break;
      }
      wait = std::min<Clock::duration>(due - now, kPoll);
    }
    // Waiting: the steps no longer come at the pace the pacer's clock learnt (at warp max, thousands a
    // millisecond, so it reads the clock once in tens of thousands of calls), and it must read it again.
    flight_.pacer().Slowed();
    live_->queue->WaitFor(std::min<Clock::duration>(wait, kFrameCheck));
    if (Drain()) {
      flight_.pacer().PaintNow();
      page_.PublishNow();
    } else if (flight_.pacer().Due()) {
      // Steps slower than frames (real time, a pause): the display goes on at its own rate.
      flight_.pacer().PaintNow();
      page_.PublishPainted();
    }
  }
  return true;
}

bool LiveDriver::Drain() {
  LiveCommand commands[kDrainAtOnce];
  const std::size_t n = live_->queue->Drain(commands, kDrainAtOnce);
  bool shown = false;
  for (std::size_t i = 0; i < n && !reset_; ++i) {
    shown = Apply(commands[i]) || shown;
    ++live_->commands;
  }
  if (n) UpdateStatus();
  return shown || n > 0;
}

bool LiveDriver::Apply(const LiveCommand& command) {
  Vessel* focus = simulation_.cockpit_host().focus();
  switch (command.kind) {
    case LiveCommandKind::kClickAt: Click(command.u, command.v); return true;
    case LiveCommandKind::kKey:
      if (!focus) {
        live_->status = "no vessel has the focus: key ignored";
        return false;
      }
      simulation_.module_host().PressKey(focus, static_cast<DWORD>(command.code), command.down);
      live_->status = "key " + std::to_string(command.code) + (command.down ? "" : " up") + " to " + focus->name();
      return true;
    case LiveCommandKind::kPause:
      live_->paused = true;
      live_->status = "paused";
      return true;
    case LiveCommandKind::kResume:
      live_->paused = false;
      RebaseClock();
      live_->status = "running";
      return true;
    case LiveCommandKind::kStep:
      live_->paused = true;
      step_once_ = true;
      live_->status = "one step";
      return true;
    case LiveCommandKind::kWarp:
      live_->warp = command.warp;
      RebaseClock();
      live_->status = command.warp == 0 ? "warp: as fast as it goes" : "warp " + Number(command.warp) + "x";
      return true;
    case LiveCommandKind::kFocus:
      if (Vessel* vessel = simulation_.world().FindVessel(command.vessel)) {
        simulation_.cockpit_host().Enter(vessel);
        live_->status = "focus on " + vessel->name();
      } else {
        live_->status = std::string("no vessel named ") + command.vessel;
      }
      return true;
    case LiveCommandKind::kSave: Save(); return true;
    case LiveCommandKind::kRecordStart:
    case LiveCommandKind::kRecordStop: Record(command.kind == LiveCommandKind::kRecordStart); return true;
    case LiveCommandKind::kReset:
      reset_ = true;
      live_->status = "reset to the scenario";
      return true;
  }
  return false;
}

// As `click-at` in a script: the area under the picture point, by the same picking, takes a press.
void LiveDriver::Click(double u, double v) {
  CockpitHost& cockpit = simulation_.cockpit_host();
  if (!simulation_.cockpit_host().focus()) {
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
  flight_.pacer().PaintNow();  // the click meets the cockpit as it looks now
  cockpit.Click(area, PANEL_MOUSE_LBDOWN);
  live_->status = "clicked area " + std::to_string(area) + " (" + CockpitAreaName(area) + ")";
}

void LiveDriver::Save() {
  std::string error;
  if (!MakeDirectories(live_->out_dir, &error)) {
    live_->status = error;
    return;
  }
  const std::string path = NextFree(live_->out_dir, "save", ".scn");
  if (!WriteScenarioFile(path, simulation_.module_host().Save(flight_.inputs().scenario.description), &error)) {
    live_->status = error;
    return;
  }
  flight_.AddFile(path);
  live_->status = "saved " + path;
}

void LiveDriver::Record(bool start) {
  std::string error;
  if (!start) {
    if (!flight_.recorder().recording()) {
      live_->status = "not recording";
      return;
    }
    simulation_.flight_log().set_recorder(nullptr);
    live_->status = flight_.recorder().Finish(RecordingEnd::kComplete, simulation_.world().time(), &error)
                        ? "recording stopped"
                        : error;
    return;
  }
  if (flight_.recorder().recording()) {
    live_->status = "already recording";
    return;
  }
  if (!MakeDirectories(live_->out_dir, &error)) {
    live_->status = error;
    return;
  }
  const std::string dir = NextFree(live_->out_dir, "recording", "");
  flight_.recorder().set_origin(simulation_.world().time());
  if (!flight_.recorder().Start(dir, simulation_.module_host().Save(flight_.inputs().scenario.description),
                                flight_.options().dt, &error)) {
    live_->status = error;
    return;
  }
  simulation_.flight_log().set_recorder(&flight_.recorder());
  flight_.AddFile(dir + "/");
  live_->status = "recording into " + dir;
}

}  // namespace sim
