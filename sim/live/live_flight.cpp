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
#include "sim/live/live_segments.h"
#include "sim/live/page_inputs.h"
#include "sim/report/flight_report.h"

namespace sim {
namespace {

constexpr auto kPoll = std::chrono::milliseconds(50);       // how often a pause looks at the queue and signals
constexpr auto kBehind = std::chrono::milliseconds(250);    // later than this, the clock is not caught up
constexpr auto kFrameCheck = std::chrono::milliseconds(4);  // a frame shown at most this late while waiting
constexpr std::size_t kDrainAtOnce = 16;
// What the timeline keeps of the page's inputs (each reload's module bytes among them): past it, the
// timeline ends where the inputs kept end (bench/RESULTS.md: the memory a day-long flight takes).
constexpr std::size_t kTimelineInputBytes = 32u << 20;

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
  start_modules_ = ModulesOf(simulation_);
  if (live_->fly_on) {
    // The moment flown again at once, with the inputs that made it, before the flight goes on live.
    catch_up_ = live_->fly_on->step;
    inputs_ = std::move(live_->fly_on->inputs);
    start_modules_ = std::move(live_->fly_on->modules);
    for (const PageInput& input : inputs_) {
      input_bytes_ += sizeof input;
      for (const ReloadedModule& module : input.reload) input_bytes_ += module.image ? module.image->size() : 0;
    }
    live_->fly_on.reset();
    page_.Mark(static_cast<double>(catch_up_) * flight_.options().dt, "fly-on", live_->status);
  } else if (live_->flight > 1) {
    page_.Mark(0, "reset", live_->status);
  }
  page_.SetTimeline(flight_.options().dt, "", 0);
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

std::vector<ReloadedModule> LiveDriver::ModulesOf(const Simulation& simulation) {
  std::vector<ReloadedModule> modules;
  for (const auto& vessel : simulation.world().vessels()) {
    const Module* module = vessel->module();
    if (!module) continue;
    bool seen = false;
    for (const ReloadedModule& m : modules) seen = seen || m.name == module->name();
    if (seen) continue;
    modules.push_back(ReloadedModule{module->name(), module->image().empty()
                                                         ? nullptr
                                                         : std::make_shared<const std::string>(module->image())});
  }
  return modules;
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

// At warp max a step is some 50 ns: flying free (as fast as it goes, nothing to catch up or watch on
// disk), a step with nothing due costs a few compares, and Between only when something is: the script's
// next event reached, an expectation decided, a command queued.
bool LiveDriver::BeforeStep(std::string*) {
  ++next_step_;
  if (free_ && simulation_.world().time() < next_mark_ && !live_->queue->waiting() &&
      (!expectations_ || expectations_seen_ == expectations_->decided().size())) {
    return true;
  }
  Between();
  // Whether the next step may skip Between: each thing in it changes only in Between (the warp and the
  // pause by commands) or at the flight's start.
  free_ = next_step_ > catch_up_ && watches_.empty() && !live_->paused && live_->warp == 0;
  return true;
}

void LiveDriver::Between() {
  using Clock = std::chrono::steady_clock;
  const long i = next_step_;
  if (simulation_.world().time() >= next_mark_) MarkScript();
  if (i <= catch_up_) {  // flying on from a moment: flown again at once to it
    ApplyLogged(i);
    return;
  }
  if (i == catch_up_ + 1 && catch_up_ > 0) {
    ApplyLogged(i);  // none: the inputs kept end before the moment's step
    RebaseClock();
    UpdateStatus();
    flight_.pacer().PaintNow();
    page_.PublishNow();
  }
  // Not while the page shows another time; without --reload not even a clock read.
  const bool reloaded = !watches_.empty() && shown_step_ < 0 && WatchModules();
  const bool failed = expectations_ && expectations_seen_ != expectations_->decided().size() && NoteExpectations();
  const bool drained = live_->queue->waiting() && Drain();  // no lock unless a command waits
  if (!drained && (reloaded || failed)) {                   // Drain shows what the commands changed itself
    flight_.pacer().PaintNow();
    page_.PublishNow();
  }
  if (!live_->paused && live_->warp == 0) return;  // as fast as it goes: no clock to wait for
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
    const bool rebuilt = !watches_.empty() && shown_step_ < 0 && WatchModules();
    const bool drained = live_->queue->waiting() && Drain();
    if (rebuilt && !drained) {
      flight_.pacer().PaintNow();
      page_.PublishNow();
    } else if (!drained && !rebuilt && shown_step_ < 0 && flight_.pacer().Due()) {
      // Steps slower than frames (real time, a pause): the display goes on at its own rate.
      flight_.pacer().PaintNow();
      page_.PublishPainted();
    }
  }
}

bool LiveDriver::NoteExpectations() {
  if (!expectations_) return false;
  const std::vector<std::uint32_t>& decided = expectations_->decided();
  bool any = false;
  for (; expectations_seen_ < decided.size(); ++expectations_seen_) {
    const std::uint32_t i = decided[expectations_seen_];
    const ExpectationResult r = expectations_->result(i);
    // Short enough for the page's line: the script's file name, its line, what was expected and seen.
    const Expectation x = expectations_->expectation(i);
    page_.Note(r.time, (r.passed ? "expectation held: " : "expectation failed: ") +
                           std::filesystem::path(x.file).filename().string() + ":" + std::to_string(x.script.line) +
                           ": " + ExpectationText(x.script) + ", actual " + r.actual);
    any = any || !r.passed;
  }
  return any;
}

bool LiveDriver::Drain() {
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
    if (status == 200 && c.kind != LiveCommandKind::kReload && ChangesFlight(c.kind) && shown_step_ < 0) Log(c);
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

const char* LiveDriver::RefusedWhileShowing(LiveCommandKind kind) const {
  if (shown_step_ < 0) return nullptr;
  if (ChangesFlight(kind) || kind == LiveCommandKind::kStep || kind == LiveCommandKind::kSave) {
    return "the page shows an earlier time: back to live, or fly on from here, first";
  }
  return nullptr;
}

int LiveDriver::Apply(const LiveCommand& command) {
  if (const char* why = RefusedWhileShowing(command.kind)) {
    live_->status = why;
    return 409;
  }
  switch (command.kind) {
    case LiveCommandKind::kClickAt:
    case LiveCommandKind::kKey:
    case LiveCommandKind::kFocus: return ApplyPageInput(&flight_, command, &live_->status);
    case LiveCommandKind::kTimeline: return ShowTime(command.time);
    case LiveCommandKind::kLive: return BackToLive();
    case LiveCommandKind::kFlyOn: return FlyOnFromHere();
    case LiveCommandKind::kPause:
      live_->status = live_->paused ? "paused already" : "paused";
      live_->paused = true;
      return 200;
    case LiveCommandKind::kResume:
      if (shown_step_ >= 0) {
        BackToLive();
        live_->paused = true;  // to be resumed just below
      }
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
    case LiveCommandKind::kSave: return Save();
    case LiveCommandKind::kRecordStart:
    case LiveCommandKind::kRecordStop: return Record(command.kind == LiveCommandKind::kRecordStart);
    case LiveCommandKind::kReset:
      Reset();
      live_->status = "reset to the scenario";
      return 200;
    case LiveCommandKind::kReload: return Reload();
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

int LiveDriver::Reload(const std::vector<ReloadedModule>* again) {
  const double t = simulation_.world().time();
  for (ModuleWatch& watch : watches_) watch.TakeNow();  // what is loaded now is not a change to take again
  ModulesReload outcome = ReloadModules(&simulation_, again);
  std::string message = outcome.message;
  if (outcome.reloaded) {
    char said[96];
    std::snprintf(said, sizeof said, "module reloaded at t = %.2f s: %d vessel%s carried over", t, outcome.carried,
                  outcome.carried == 1 ? "" : "s");
    message = said + (message.empty() ? "" : "; " + message);
    message += EndSegment();
  }
  bool carried_over = false;  // or tried to: the vessels made again, by this module or the old
  for (const ReloadedModule& module : outcome.modules) carried_over = carried_over || module.image;
  if (carried_over && !again) {
    LiveCommand command;
    command.kind = LiveCommandKind::kReload;
    Log(command, std::move(outcome.modules));
  }
  page_.Note(t, message);
  page_.Mark(t, "reload", message);
  live_->status = message;
  return outcome.reloaded ? 200 : 409;
}

// A segment ends at a reload as at a reset: the trace and --record's recording are put in place whole
// under the segment's numbered names and begun again (a recording holds one module's flight); a
// recording begun from the page ends and the next goes on in the next of --out's. What it did, for the
// reload's message.
std::string LiveDriver::EndSegment() {
  const bool recording = flight_.recorder().recording();
  const bool page_recording = recording && page_recording_;
  std::string said;
  if (recording) {
    Record(false);
    if (page_recording) said += "; " + live_->status;
  }
  const RunOptions& options = flight_.options();
  const long segment = ++live_->segments;
  std::vector<std::string> kept;
  std::string error;
  const bool ok = flight_.SplitTrace([&](std::string* why) { return KeepSegment(options, segment, &kept, why, false); },
                                     &error);
  if (!kept.empty()) {
    said += "; segment " + std::to_string(segment) + " kept in ";
    for (std::size_t i = 0; i < kept.size(); ++i) said += (i ? ", " : "") + kept[i];
  }
  if (!ok) said += "; " + error;
  if (recording && !page_recording && !options.record_dir.empty()) {
    flight_.recorder().set_origin(simulation_.world().time());
    if (flight_.recorder().Start(options.record_dir,
                                 simulation_.module_host().Save(flight_.inputs().scenario.description), options.dt,
                                 &error)) {
      simulation_.flight_log().set_recorder(&flight_.recorder());
    } else {
      said += "; " + error;
    }
  } else if (page_recording) {
    Record(true);
    said += "; " + live_->status;
  }
  return said;
}

void LiveDriver::Log(const LiveCommand& command, std::vector<ReloadedModule> reload) {
  if (reach_ >= 0) return;  // the timeline ends already
  std::size_t bytes = sizeof(PageInput);
  for (const ReloadedModule& module : reload) bytes += module.image ? module.image->size() : 0;
  if (input_bytes_ + bytes > kTimelineInputBytes) {
    reach_ = next_step_ - 1;
    char why[160];
    std::snprintf(why, sizeof why, "the page's inputs from t = %.2f s on are more than the %zu MB the timeline keeps",
                  simulation_.world().time(), kTimelineInputBytes >> 20);
    page_.SetTimeline(flight_.options().dt, why, static_cast<double>(reach_) * flight_.options().dt);
    return;
  }
  input_bytes_ += bytes;
  inputs_.push_back(PageInput{next_step_, command, std::move(reload)});
  const double t = simulation_.world().time();
  switch (command.kind) {
    case LiveCommandKind::kClickAt: page_.Mark(t, "click", live_->status); break;
    case LiveCommandKind::kKey:
      if (live_->status.find(':') != std::string::npos) page_.Mark(t, "key", live_->status);  // keys that did something
      break;
    case LiveCommandKind::kFocus: page_.Mark(t, "focus", live_->status); break;
    default: break;
  }
}

void LiveDriver::MarkScript() {
  const std::vector<ScriptEvent>& events = flight_.inputs().script.events;
  const double t = simulation_.world().time();
  for (; script_marked_ < events.size() && events[script_marked_].time <= t; ++script_marked_) {
    page_.Mark(events[script_marked_].time, "script", DescribeScriptEvent(events[script_marked_]));
  }
  next_mark_ = script_marked_ < events.size() ? events[script_marked_].time : std::numeric_limits<double>::infinity();
}

void LiveDriver::Reset() {
  reset_ = true;
  flight_.RequestEnd();
}

void LiveDriver::ApplyLogged(long i) {
  for (; caught_up_ < inputs_.size() && inputs_[caught_up_].step <= i; ++caught_up_) {
    const PageInput& input = inputs_[caught_up_];
    if (input.step < i) continue;
    std::string said;
    if (input.command.kind == LiveCommandKind::kReload) {
      Reload(&input.reload);
      continue;
    }
    ApplyPageInput(&flight_, input.command, &said);
    const double t = simulation_.world().time();
    if (input.command.kind == LiveCommandKind::kClickAt) page_.Mark(t, "click", said);
    if (input.command.kind == LiveCommandKind::kKey && said.find(':') != std::string::npos) page_.Mark(t, "key", said);
    if (input.command.kind == LiveCommandKind::kFocus) page_.Mark(t, "focus", said);
  }
}

int LiveDriver::ShowTime(double t) {
  const double dt = flight_.options().dt;
  const long flown = next_step_ - 1;
  long step = std::llround(std::min(t / dt, static_cast<double>(flown)));
  if (reach_ >= 0 && step > reach_) step = reach_;
  if (reflight_ && reflight_->step() > step) reflight_.reset();  // flown past it: from the start again
  std::string error;
  if (!reflight_) {
    const std::string& copies = flight_.options().module_copies_dir;
    if (copies.empty()) {
      live_->status = "the timeline flies the modules again from copies of their files, and none could be made";
      return 409;
    }
    reflight_ = Reflight::Start(flight_.options(), flight_.inputs(), start_modules_,
                                copies + "/timeline-" + std::to_string(++reflights_), &error);
  }
  FlightMoment moment;
  if (!reflight_ || !reflight_->FlyTo(step, inputs_, &error)) {
    reflight_.reset();
    live_->status = "the timeline could not fly the flight again: " + error;
    return 500;
  }
  reflight_->Show(&moment);
  if (shown_step_ < 0) {
    paused_before_ = live_->paused;
    live_->paused = true;
  }
  shown_step_ = step;
  const long frame = page_.ShowMoment(moment);
  char said[192];
  std::snprintf(said, sizeof said, "showing t = %.2f s (step %ld, frame %ld); the flight paused at t = %.2f s",
                moment.time, step, frame, simulation_.world().time());
  live_->status = said;
  return 200;
}

int LiveDriver::BackToLive() {
  if (shown_step_ < 0) {
    live_->status = "live already";
    return 200;
  }
  shown_step_ = -1;
  live_->paused = paused_before_;
  RebaseClock();
  page_.EndMoment();
  live_->status = live_->paused ? "back to live, paused" : "back to live";
  return 200;
}

int LiveDriver::FlyOnFromHere() {
  if (shown_step_ < 0) {
    live_->status = "fly on is for a moment the timeline shows: pick one first";
    return 409;
  }
  auto fly_on = std::make_unique<FlyOn>();
  fly_on->step = shown_step_;
  for (const PageInput& input : inputs_) {
    if (input.step <= shown_step_) fly_on->inputs.push_back(input);
  }
  fly_on->modules = start_modules_;
  live_->fly_on = std::move(fly_on);
  live_->paused = paused_before_;
  Reset();
  char said[96];
  std::snprintf(said, sizeof said, "flying on from t = %.2f s",
                static_cast<double>(shown_step_) * flight_.options().dt);
  live_->status = said;
  return 200;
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
    page_recording_ = false;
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
  page_recording_ = true;
  simulation_.flight_log().set_recorder(&flight_.recorder());
  flight_.AddFile(dir + "/");
  live_->status = "recording into " + dir;
  return 200;
}

}  // namespace sim
