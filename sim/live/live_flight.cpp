#include "sim/live/live_flight.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "sim/files/file_util.h"
#include "sim/flight/click_effect.h"
#include "sim/flight/craft.h"
#include "sim/flight/stop_signal.h"
#include "sim/io/number.h"
#include "sim/live/live_out_folder.h"
#include "sim/session/module_reload.h"

namespace sim {
namespace {

constexpr auto kPoll = std::chrono::milliseconds(50);       // how often a pause looks at the queue and signals
constexpr auto kBehind = std::chrono::milliseconds(250);    // later than this, the clock is not caught up
constexpr auto kFrameCheck = std::chrono::milliseconds(4);  // a frame shown at most this late while waiting
constexpr std::size_t kDrainAtOnce = 16;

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
  if (live_->flight > 1) page_.AddAction(0, live_->status);  // how the last segment ended, and where it is
  if (flight_.options().live.reload) {
    const ModuleSet& modules = simulation_.module_host().modules();
    std::vector<std::string> names;
    for (const auto& vessel : simulation_.world().vessels()) {
      const Module* module = vessel->module();
      if (!module || std::find(names.begin(), names.end(), module->name()) != names.end()) continue;
      names.push_back(module->name());
      watches_.emplace_back(modules.PathFor(module->name()));
    }
  }
  RebaseClock();
  UpdateStatus();
}

void LiveDriver::RebaseClock() {
  wall_ = std::chrono::steady_clock::now();
  sim_ = simulation_.world().time();
}

void LiveDriver::UpdateStatus() {
  page_.SetStatus(LiveFlightStatus{live_->flight, live_->paused, live_->warp, live_->commands,
                                   flight_.recorder().recording(), live_->status.c_str()});
}

bool LiveDriver::WatchModules() {
  bool rebuilt = false;
  const auto now = std::chrono::steady_clock::now();
  for (ModuleWatch& watch : watches_) rebuilt = watch.Rebuilt(now) || rebuilt;
  if (!rebuilt) return false;
  Reload();
  UpdateStatus();
  return true;
}

bool LiveDriver::BeforeStep(std::string*) {
  using Clock = std::chrono::steady_clock;
  const bool reloaded = WatchModules();
  const bool failed = NoteExpectations();
  if (!Drain() && (reloaded || failed)) {  // Drain shows what the commands changed itself
    flight_.pacer().PaintNow();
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
    const bool rebuilt = WatchModules();
    const bool drained = Drain();
    if (rebuilt && !drained) {
      flight_.pacer().PaintNow();
      page_.PublishNow();
    } else if (!drained && !rebuilt && flight_.pacer().Due()) {
      // Steps slower than frames (real time, a pause): the display goes on at its own rate.
      flight_.pacer().PaintNow();
      page_.PublishPainted();
    }
  }
  return true;
}

bool LiveDriver::NoteExpectations() {
  if (!expectations_) return false;
  const std::vector<std::uint32_t>& decided = expectations_->decided();
  bool any = false;
  for (; expectations_seen_ < decided.size(); ++expectations_seen_) {
    const std::uint32_t i = decided[expectations_seen_];
    if (expectations_->passed(i)) continue;
    const ExpectationResult r = expectations_->result(i);
    // Short enough for the page's line: the script's file name, its line, what was expected and seen.
    const Expectation x = expectations_->expectation(i);
    page_.Note(r.time, "expectation failed: " + std::filesystem::path(x.file).filename().string() + ":" +
                           std::to_string(x.script.line) + ": " + ExpectationText(x.script) + ", actual " + r.actual);
    any = true;
  }
  return any;
}

bool LiveDriver::Drain() {
  if (!live_->queue->waiting()) return false;  // the common case, every step at full speed: no lock
  LiveCommand commands[kDrainAtOnce];
  const std::size_t n = live_->queue->Drain(commands, kDrainAtOnce);
  if (n == 0) return false;
  struct Done {
    int status;
    std::string text;
  } done[kDrainAtOnce];
  for (std::size_t i = 0; i < n; ++i) {
    ++live_->commands;  // every one counted, refused or not: frames say how many they follow
    if (reset_) {
      done[i] = {409, "the flight is being reset: send it again"};
      continue;
    }
    const LiveCommand& c = commands[i];
    const int status = Apply(c);
    done[i] = {status, live_->status};
    const bool quiet_key_up = c.kind == LiveCommandKind::kKey && !c.down && status == 200 &&
                              live_->status.find(':') == std::string::npos;  // every key typed has one
    if (!quiet_key_up) page_.AddAction(simulation_.world().time(), (status == 200 ? "" : "refused: ") + live_->status);
  }
  UpdateStatus();
  // What the commands changed, shown at once rather than at the next frame, and only then answered:
  // whoever reads the state after the answer sees what the command did.
  flight_.pacer().PaintNow();
  page_.PublishNow();
  for (std::size_t i = 0; i < n; ++i) live_->queue->Answer(commands[i].number, done[i].status, done[i].text);
  return true;
}

int LiveDriver::Apply(const LiveCommand& command) {
  Vessel* focus = simulation_.cockpit_host().focus();
  switch (command.kind) {
    case LiveCommandKind::kClickAt: return Click(command.u, command.v);
    case LiveCommandKind::kKey:
      if (!focus) {
        live_->status = "no vessel has the focus: key ignored";
        return 409;
      }
      {
        ClickEffect watch(simulation_, flight_.pacer());  // what a key changes, as for a click
        watch.Before();
        simulation_.module_host().PressKey(focus, static_cast<DWORD>(command.code), command.down);
        const std::string effect = watch.After();
        live_->status = "key " + std::to_string(command.code) + (command.down ? "" : " up") + " to " + focus->name() +
                        (effect == "no effect" ? "" : ": " + effect);
      }
      return 200;
    case LiveCommandKind::kPause:
      live_->status = live_->paused ? "paused already" : "paused";
      live_->paused = true;
      return 200;
    case LiveCommandKind::kResume:
      live_->status = live_->paused ? "running" : "running already";
      live_->paused = false;
      RebaseClock();
      return 200;
    case LiveCommandKind::kStep:
      if (!live_->paused) {
        live_->status = "step is for a paused flight: pause first";
        return 409;
      }
      step_once_ = true;
      live_->status = "one step";
      return 200;
    case LiveCommandKind::kWarp:
      live_->warp = command.warp;
      RebaseClock();
      live_->status = command.warp == 0 ? "warp: as fast as it goes" : "warp " + ShortNumber(command.warp) + "x";
      return 200;
    case LiveCommandKind::kFocus:
      if (Vessel* vessel = simulation_.world().FindVessel(command.vessel)) {
        simulation_.cockpit_host().Enter(vessel);
        live_->status = "focus on " + vessel->name();
        return 200;
      }
      live_->status = std::string("no vessel named ") + command.vessel + ": the focus stays";
      return 400;
    case LiveCommandKind::kSave: return Save();
    case LiveCommandKind::kRecordStart:
    case LiveCommandKind::kRecordStop: return Record(command.kind == LiveCommandKind::kRecordStart);
    case LiveCommandKind::kReset:
      reset_ = true;
      live_->status = "reset to the scenario";
      return 200;
    case LiveCommandKind::kReload: return Reload();
  }
  return 400;
}

// As `click-at` in a script: the area under the picture point, by the same picking, takes a press by the
// same path.
int LiveDriver::Click(double u, double v) {
  CockpitHost& cockpit = simulation_.cockpit_host();
  if (!cockpit.focus()) {
    live_->status = "no vessel has the focus: click ignored";
    return 409;
  }
  const int area = cockpit.PickAt(u, v);
  const ClickOutcome outcome = area ? flight_.Click(area, PANEL_MOUSE_LBDOWN) : ClickOutcome{};
  switch (area ? outcome.refusal : ClickRefusal::kNoArea) {
    case ClickRefusal::kNone:
      live_->status = "clicked area " + std::to_string(area) + " (" + CockpitAreaName(area) + ")" +
                      (outcome.changed.empty() ? "" : ": " + outcome.changed);
      return 200;
    case ClickRefusal::kNoArea:
      live_->status = "click at " + ShortNumber(u) + " " + ShortNumber(v) + ": no click area there";
      return 200;
    case ClickRefusal::kNotTaken:
      live_->status = "area " + std::to_string(area) + " does not take a left-button press";
      return 200;
    case ClickRefusal::kNoCockpit: live_->status = "the focus vessel has no cockpit: click ignored"; return 409;
    case ClickRefusal::kNotOnReplay:
      live_->status = "area " + std::to_string(area) + " ignores replayed clicks";
      return 409;
  }
  return 400;
}

int LiveDriver::Save() {
  std::string error;
  if (!MakeDirectories(live_->out_dir, &error)) {
    live_->status = error;
    return 500;
  }
  const std::string path = LiveSaveAllowed(&error) ? NextLiveOutput(live_->out_dir, "save", ".scn", &error) : "";
  if (path.empty()) {  // too soon after the last, or no number left
    live_->status = error;
    return 409;
  }
  if (!WriteScenarioFile(path, simulation_.module_host().Save(flight_.inputs().scenario.description), &error)) {
    live_->status = error;
    return 500;
  }
  flight_.AddFile(path);
  live_->status = "saved " + path;
  return 200;
}

int LiveDriver::Reload() {
  const double t = simulation_.world().time();
  for (ModuleWatch& watch : watches_) watch.TakeNow();  // what is loaded now is not a change to take again
  std::vector<std::string> names;
  for (const auto& vessel : simulation_.world().vessels()) {
    const Module* module = vessel->module();
    if (module && std::find(names.begin(), names.end(), module->name()) == names.end()) names.push_back(module->name());
  }
  std::string message;
  int carried = 0;
  bool reloaded = false;
  for (const std::string& name : names) {
    const ReloadOutcome outcome = ReloadModule(&simulation_, name);
    if (!outcome.reloaded) {
      message += (message.empty() ? "" : "; ") + std::string("reload refused: ") + outcome.message;
      continue;
    }
    reloaded = true;
    carried = outcome.carried;  // every reload carries the whole fleet over
    if (!outcome.message.empty()) message += (message.empty() ? "" : "; ") + outcome.message;
  }
  if (names.empty()) message = "reload: no vessel flies with a module";
  if (reloaded) {
    char said[96];
    std::snprintf(said, sizeof said, "module reloaded at t = %.2f s: %d vessel%s carried over", t, carried,
                  carried == 1 ? "" : "s");
    message = said + (message.empty() ? "" : "; " + message);
    // A recording holds one module's flight: the one going on ends here and another starts.
    if (flight_.recorder().recording()) {
      Record(false);
      Record(true);
      message += "; " + live_->status;
    }
  }
  page_.Note(t, message);
  live_->status = message;
  return reloaded ? 200 : 409;
}

int LiveDriver::Record(bool start) {
  std::string error;
  if (!start) {
    if (!flight_.recorder().recording()) {
      live_->status = "not recording: nothing to stop";
      return 409;
    }
    simulation_.flight_log().set_recorder(nullptr);
    if (!flight_.recorder().Finish(RecordingEnd::kComplete, simulation_.world().time(), &error)) {
      live_->status = error;
      return 500;
    }
    live_->status = "recording stopped";
    return 200;
  }
  if (flight_.recorder().recording()) {
    live_->status = "already recording: stop it first";
    return 409;
  }
  if (!MakeDirectories(live_->out_dir, &error)) {
    live_->status = error;
    return 500;
  }
  const std::string dir = NextLiveOutput(live_->out_dir, "recording", "", &error);
  if (dir.empty()) {
    live_->status = error;
    return 409;
  }
  flight_.recorder().set_origin(simulation_.world().time());
  if (!flight_.recorder().Start(dir, simulation_.module_host().Save(flight_.inputs().scenario.description),
                                flight_.options().dt, &error)) {
    live_->status = error;
    return 500;
  }
  simulation_.flight_log().set_recorder(&flight_.recorder());
  flight_.AddFile(dir + "/");
  live_->status = "recording into " + dir;
  return 200;
}

}  // namespace sim
