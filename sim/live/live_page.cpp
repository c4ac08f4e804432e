#include "sim/live/live_page.h"

#include <algorithm>
#include <cstdio>

#include "sim/flight/snapshot_rows.h"
#include "sim/pictures/cockpit_view.h"
#include "sim/pictures/side_view.h"
#include "sim/session/simulation.h"

namespace sim {
namespace {

constexpr double kSampleEvery = 0.1;                         // s of simulation time between plotted samples
constexpr auto kSideEvery = std::chrono::milliseconds(250);  // the side view at most this often
constexpr int kSideWidth = 800, kSideHeight = 400;

}  // namespace

LivePage::LivePage(const Simulation& simulation, const FramePacer& pacer, LivePublished* published)
    : simulation_(simulation), pacer_(pacer), published_(published), renderer_(published) {}

LivePage::~LivePage() {
  if (showing_) published_->EndMoment();
}

void LivePage::SetStatus(const LiveFlightStatus& status) {
  state_.flight = status.flight;
  state_.paused = status.paused;
  state_.warp = status.warp;
  state_.commands = status.commands;
  state_.recording = status.recording;
  std::snprintf(state_.status, sizeof state_.status, "%s", status.status);
}

void LivePage::AddAction(double t, std::string_view text) {
  if (state_.action_count == kLiveEvents) {
    std::copy(state_.actions.begin() + 1, state_.actions.end(), state_.actions.begin());
    --state_.action_count;
  }
  LiveEvent& e = state_.actions[state_.action_count++];
  e.time = t;
  CopyLiveText(text, e.text);
  ++state_.action_total;
}

void LivePage::WatchDocking(const StepSnapshot& snapshot) {
  static const std::string kNone;
  links_seen_ = simulation_.world().fleet().links_changed();
  const std::size_t n = std::min(snapshot.size(), kLiveVessels);
  for (std::size_t i = 0; i < n; ++i) {
    const Vessel& vessel = snapshot.vessel(i);
    const std::string& mate = vessel.docked_to() ? vessel.docked_to()->name() : kNone;
    if (mate == mates_[i]) continue;  // no allocation: the common case, every step
    const bool docked = !mate.empty();
    const std::string other = docked ? mate : mates_[i];
    mates_[i] = mate;
    if (other < vessel.name()) continue;  // each pair said once, by one of its two
    char text[kLiveText];
    std::snprintf(text, sizeof text, docked ? "%s docked to %s" : "%s undocked from %s", vessel.name().c_str(),
                  other.c_str());
    AddAction(snapshot.time(), text);
    Mark(snapshot.time(), "docking", text);
  }
}

void LivePage::Mark(double t, const char* kind, std::string_view text) {
  if (timeline_.marks.size() < kTimelineMarks) timeline_.marks.push_back(LiveMark{t, kind, std::string(text)});
  ++timeline_.mark_total;
  state_.mark_total = timeline_.mark_total;
}

void LivePage::SetTimeline(double dt, std::string limit, double reach) {
  timeline_.dt = dt;
  timeline_.limit = std::move(limit);
  timeline_.reach = reach;
}

long LivePage::ShowMoment(const FlightMoment& moment) {
  moment_ = moment;
  showing_ = true;
  timeline_.showing = true;
  timeline_.shown = moment.time;
  timeline_.shown_step = moment.step;
  timeline_.rows = moment.csv;
  moment_side_ = true;
  plots_->cursor = true;
  plots_->cursor_t = moment.time;
  plots_due_ = {};  // the cursor at once
  long frame = 0;
  if (!moment.eye_png.empty()) {
    frame = published_->PublishMoment(moment.eye_png, moment.eye_width, moment.eye_height, state_.commands);
  }
  Publish();
  PublishTimeline();
  return frame;
}

void LivePage::EndMoment() {
  showing_ = false;
  timeline_.showing = false;
  timeline_.rows.clear();
  side_due_ = {};  // the live side view again at once
  plots_->cursor = false;
  plots_due_ = {};
  published_->EndMoment();
  PublishNow();
  PublishTimeline();
}

void LivePage::PutMoment(LiveState* state) const {
  state->showing = true;
  state->live_time = state_.time;
  state->live_step = state_.step;
  state->time = moment_.time;
  state->step = moment_.step;
  state->fleet = moment_.rows.size();
  state->vessel_count = std::min(moment_.rows.size(), kLiveVessels);
  state->focus = moment_.focus < static_cast<int>(kLiveVessels) ? moment_.focus : -1;
  state->area_count = 0;  // nothing to click in the past
  for (std::size_t i = 0; i < state->vessel_count; ++i) state->vessels[i].Set(moment_.rows[i]);
}

void LivePage::PublishTimeline() {
  timeline_.flight = state_.flight;
  timeline_.end = state_.time;
  timeline_.end_step = state_.step;
  published_->PublishTimeline(timeline_);
  timeline_due_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
}

void LivePage::Note(double time, const std::string& text) {
  if (notes_.size() == kLiveEvents) notes_.erase(notes_.begin());
  notes_.push_back(HostNote{time, text});
  ++notes_total_;
}

bool LivePage::Start(const StepSnapshot& snapshot, std::string*) {
  for (LivePlots::Line& line : plots_->lines) line.count = 0;
  for (std::size_t i = 0; i < std::min(snapshot.size(), kLiveVessels); ++i) {
    const Vessel* mate = snapshot.vessel(i).docked_to();
    mates_[i] = mate ? mate->name() : std::string();
  }
  links_seen_ = simulation_.world().fleet().links_changed();
  next_sample_ = snapshot.time();
  rate_wall_ = std::chrono::steady_clock::now();
  rate_sim_ = snapshot.time();
  Sample(snapshot);
  Take(snapshot);
  Publish();
  return true;
}

// Every step: at warp max a step is some 50 ns, so what is not due costs a compare, not a call.
bool LivePage::AfterStep(const StepSnapshot& snapshot, std::string*) {
  state_.step = snapshot.step();
  if (simulation_.world().fleet().links_changed() != links_seen_) WatchDocking(snapshot);
  if (!(snapshot.time() < next_sample_) && pacer_.frames() != sampled_frame_) Sample(snapshot);
  if (pacer_.frames() == painted_) return true;
  Take(snapshot);
  Publish();
  return true;
}

void LivePage::PublishPainted() {
  if (pacer_.frames() != painted_) PublishNow();
}

void LivePage::Sample(const StepSnapshot& snapshot) {
  // Every 0.1 s of simulation time, and at most once a frame: flown fast, the plots cover the last
  // seconds of the wall clock rather than a few milliseconds, and sampling costs nothing per step.
  if (snapshot.time() < next_sample_ || pacer_.frames() == sampled_frame_) return;
  next_sample_ = snapshot.time() + kSampleEvery;
  sampled_frame_ = pacer_.frames();
  plots_->line_count = std::min(snapshot.size(), kLivePlotVessels);
  for (std::size_t i = 0; i < plots_->line_count; ++i) {
    LivePlots::Line& line = plots_->lines[i];
    const Vessel& vessel = snapshot.vessel(i);
    if (vessel.name() != line.vessel) {  // another vessel in this place: its own line from here
      CopyLiveText(vessel.name(), line.vessel);
      line.count = 0;
    }
    const TraceRow& row = snapshot.row(i);
    if (line.count == kLivePlotSamples) {
      // Full: the oldest half goes, so the plots cover the last minute or so at any speed.
      std::copy(line.samples.begin() + kLivePlotSamples / 2, line.samples.end(), line.samples.begin());
      line.count = kLivePlotSamples / 2;
    }
    line.samples[line.count++] = LiveSample{
        row.t, row.pipe_pos, static_cast<double>(row.pump_state), row.propellant_kg, Length(row.vel), row.vrot_deg_s};
  }
}

void LivePage::Take(const StepSnapshot& snapshot) {
  state_.time = snapshot.time();
  state_.step = snapshot.step();
  state_.fleet = snapshot.size();
  state_.vessel_count = std::min(snapshot.size(), kLiveVessels);
  state_.focus = -1;
  for (std::size_t i = 0; i < state_.vessel_count; ++i) {
    state_.vessels[i].Set(snapshot.row(i));
    if (&snapshot.vessel(i) == simulation_.cockpit_host().focus()) state_.focus = static_cast<int>(i);
  }
}

void LivePage::PublishNow() {
  // No snapshot between steps: the vessels' rows are made as a step's are.
  state_.time = simulation_.world().time();
  state_.focus = -1;
  const auto& vessels = simulation_.world().vessels();
  state_.fleet = vessels.size();
  state_.vessel_count = std::min(vessels.size(), kLiveVessels);
  for (std::size_t i = 0; i < state_.vessel_count; ++i) {
    const Vessel& vessel = *vessels[i];
    state_.vessels[i].Set(MakeTraceRow(simulation_, vessel, &probe_));
    if (&vessel == simulation_.cockpit_host().focus()) state_.focus = static_cast<int>(i);
  }
  Publish();
}

void LivePage::Publish() {
  painted_ = pacer_.frames();
  const auto now = std::chrono::steady_clock::now();
  PublishState(now);
  if (showing_) {
    // The moment in place of the live flight's pictures and vessels; its eye view went with ShowMoment.
    *shown_ = state_;
    PutMoment(shown_.get());
    const bool side = moment_side_ && !moment_.side.empty();
    published_->Publish(*shown_, side ? moment_.side.data() : nullptr, moment_.side_width, moment_.side_height);
    moment_side_ = false;
    return;
  }
  // The focus cockpit's click areas where the picture shows them, and what the picture shows, handed
  // to the renderer; the side view now and then (the page asks for it four times a second).
  state_.area_count = 0;
  std::unique_ptr<Surface> side;
  if (const Vessel* focus = simulation_.cockpit_host().focus()) {
    const Cockpit& cockpit = simulation_.cockpit();
    const CockpitCamera camera = CockpitCamera::ForCockpit(*focus, cockpit);
    for (const ClickArea& area : cockpit.click_areas()) {
      if (!area.has_hot_spot || state_.area_count == kLiveAreas) continue;
      const Projection p = camera.Project(area.centre);
      if (!p.in_front) continue;
      state_.areas[state_.area_count++] = LiveArea{area.id, p.u, p.v, area.radius * camera.focal / p.depth, p.depth};
    }
    const CockpitScreens screens{&simulation_.mfds(), &simulation_.cockpit_host().hud_surface()};
    renderer_.Filling().Take(*focus, cockpit, screens, camera);
    renderer_.HandOver(state_.commands);
    ++state_.frames;
    if (now >= side_due_) {
      side = RenderSideView(*focus, kSideWidth, kSideHeight);
      side_due_ = now + kSideEvery;
    }
  }
  published_->Publish(state_, side ? side->pixels() : nullptr, side ? side->width() : 0, side ? side->height() : 0);
}

// What every publication carries: the rate flown lately, the newest events, and now and then the plots.
void LivePage::PublishState(std::chrono::steady_clock::time_point now) {
  const double wall = std::chrono::duration<double>(now - rate_wall_).count();
  if (wall >= 0.5) {
    state_.achieved = (state_.time - rate_sim_) / wall;
    rate_wall_ = now;
    rate_sim_ = state_.time;
  }
  // The newest events, the modules' and the host's merged by time (a module's first at a tie), oldest
  // first: filled from the newest back.
  const std::vector<RecordedEvent>& log = simulation_.flight_log().event_log();
  state_.event_total = log.size() + notes_total_;
  state_.event_count = std::min(log.size() + notes_.size(), kLiveEvents);
  std::size_t from_log = log.size(), from_notes = notes_.size();
  for (std::size_t i = state_.event_count; i-- > 0;) {
    LiveEvent& out = state_.events[i];
    if (from_notes && (!from_log || notes_[from_notes - 1].time >= log[from_log - 1].time)) {
      const HostNote& note = notes_[--from_notes];
      out.time = note.time;
      std::snprintf(out.text, sizeof out.text, "%s", note.text.c_str());
    } else {
      const RecordedEvent& e = log[--from_log];
      out.time = e.time;
      std::snprintf(out.text, sizeof out.text, "%s %s %s", e.vessel.c_str(), e.type.c_str(), e.text.c_str());
    }
  }
  // The module events as timeline marks, as they come.
  for (; events_marked_ < log.size(); ++events_marked_) {
    const RecordedEvent& e = log[events_marked_];
    Mark(e.time, "event", e.vessel + " " + e.type + " " + e.text);
  }
  state_.live_time = state_.time;
  state_.live_step = state_.step;
  if (now >= timeline_due_) PublishTimeline();
  if (now >= plots_due_) {
    plots_->flight = state_.flight;
    published_->PublishPlots(*plots_);
    plots_due_ = now + std::chrono::milliseconds(500);
  }
}

}  // namespace sim
