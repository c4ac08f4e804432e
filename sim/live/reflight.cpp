/*
 * Flies a second Flight beside the live one and turns its state into rows and pictures. Start
 * stages the modules from the given bytes before it sets the flight up, FlyTo advances it step by
 * step with the page inputs due, and Show reads out the step reached. The host API has one current
 * session, so each of them leaves the caller's current again. The step and the input position only
 * move forward, so showing an earlier step needs a new object.
 */
#include "sim/live/reflight.h"

#include <climits>
#include <filesystem>

#include "sim/cockpit/eye_view.h"
#include "sim/files/trace_csv.h"
#include "sim/flight/snapshot_rows.h"
#include "sim/pictures/cockpit_view.h"
#include "sim/pictures/png_writer.h"
#include "sim/pictures/side_view.h"

namespace sim {
namespace {

constexpr int kSideWidth = 800, kSideHeight = 400;  // as the live page's side view

// The host API turned to one session for a scope, and back to the one it was.
class InSession {
 public:
  explicit InSession(Simulation* session) : was_(Simulation::MakeCurrent(session)) {}
  ~InSession() { Simulation::MakeCurrent(was_); }
  InSession(const InSession&) = delete;
  InSession& operator=(const InSession&) = delete;

 private:
  Simulation* was_;
};

// What the second flight writes: nothing. It flies as the live one, painting only when asked.
RunOptions Unwritten(RunOptions options, const std::string& copies_dir) {
  // The options came by value, so clearing the outputs here leaves the live flight's own settings
  // as they are.
  options.trace.clear();
  options.record_dir.clear();
  options.pipe_frames_dir.clear();
  options.save.clear();
  options.png_dir.clear();
  options.report_dir.clear();
  options.summary_json.clear();
  options.junit.clear();
  options.no_frames = true;
  options.quiet = true;
  options.script_saves = false;
  options.module_copies_dir = copies_dir;
  return options;
}

}  // namespace

Reflight::Reflight(const RunOptions& options, const FlightInputs& inputs, std::string copies_dir)
    : copies_dir_(std::move(copies_dir)) {
  flight_ = std::make_unique<Flight>(Unwritten(options, copies_dir_), inputs);
}

std::unique_ptr<Reflight> Reflight::Start(const RunOptions& options, const FlightInputs& inputs,
                                          const std::vector<ReloadedModule>& modules, const std::string& copies_dir,
                                          std::string* error) {
  for (const ReloadedModule& module : modules) {
    // Checked before the folder is made, so this refusal leaves nothing on disk.
    if (!module.image) {
      *error = "the timeline flies the modules again from their bytes, and " + module.name +
               " was not loaded from a copy of its file";
      return nullptr;
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(copies_dir, ec);
  if (ec) {
    *error = "cannot make " + copies_dir + ": " + ec.message();
    return nullptr;
  }
  // Declared before reflight and so destroyed after it: when a start fails, the second flight is
  // torn down first and the live session is made current last.
  InSession back(Simulation::Current());  // the flight made below becomes current: the live one again after
  std::unique_ptr<Reflight> reflight(new Reflight(options, inputs, copies_dir));
  ModuleSet& set = reflight->flight_->simulation().module_host().modules();
  for (const ReloadedModule& module : modules) {
    std::unique_ptr<Module> opened = set.Open(module.name, error, module.image.get());
    if (!opened) return nullptr;
    set.Stage(std::move(opened));
  }
  if (!reflight->flight_->SetUp(error) || !reflight->flight_->Begin(error)) return nullptr;
  return reflight;
}

Reflight::~Reflight() {
  {
    // The inner block ends the flight, under its own session, before the folder with its module
    // copies is removed.
    InSession in(&flight_->simulation());
    flight_.reset();
  }
  std::error_code ignored;
  std::filesystem::remove_all(copies_dir_, ignored);
}

bool Reflight::FlyTo(long to, const std::vector<PageInput>& inputs, std::string* error) {
  InSession in(&flight_->simulation());
  // From step_ 0, a call with to = 3 flies steps 1, 2 and 3. A target already reached flies
  // nothing and returns true.
  while (step_ < to) {
    const long i = step_ + 1;
    // next_input_ is kept between calls, so inputs must be the same log each time, in step order
    // and at most longer at its end. At i = 5, an input for step 5 is applied now and one for step
    // 7 waits.
    for (; next_input_ < inputs.size() && inputs[next_input_].step <= i; ++next_input_) {
      const PageInput& input = inputs[next_input_];
      if (input.step < i) continue;
      if (input.command.kind == LiveCommandKind::kReload) {
        ReloadModules(&flight_->simulation(), &input.reload);
      } else {
        std::string said;
        ApplyPageInput(flight_.get(), input.command, &said);
      }
    }
    if (!flight_->FlyStep(i, LONG_MAX, error)) return false;
    step_ = i;
  }
  return true;
}

void Reflight::Show(FlightMoment* moment) {
  InSession in(&flight_->simulation());
  Simulation& simulation = flight_->simulation();
  moment->step = step_;
  moment->time = simulation.world().time();
  moment->rows.clear();
  moment->csv.clear();
  moment->focus = -1;
  PumpProbe probe;
  const Vessel* focus = simulation.cockpit_host().focus();
  for (const auto& vessel : simulation.world().vessels()) {
    // The row is not yet added, so the size is the index it will get: 2 for the third vessel.
    if (vessel.get() == focus) moment->focus = static_cast<int>(moment->rows.size());
    moment->rows.push_back(MakeTraceRow(simulation, *vessel, &probe));
    AppendTraceRow(moment->rows.back(), &moment->csv);
  }
  moment->eye_png.clear();
  moment->side.clear();
  // The pictures were cleared above, so a reused moment shows none from an earlier step.
  if (!focus) return;
  // This flight paints only when asked, so its surfaces must be brought up to date before the
  // cockpit is rendered from them.
  flight_->pacer().PaintNow();
  const Cockpit& cockpit = simulation.cockpit();
  const CockpitCamera camera = CockpitCamera::ForCockpit(*focus, cockpit);
  const CockpitScreens screens{&simulation.mfds(), &simulation.cockpit_host().hud_surface()};
  if (std::unique_ptr<Surface> eye = RenderCockpitView(*focus, cockpit, screens, camera)) {
    constexpr PngSettings kFast{PngFilter::kSub, 1};  // as the live frames: for speed
    std::string why;
    if (EncodePng(eye->pixels(), eye->width(), eye->height(), kFast, &moment->eye_png, &why)) {
      moment->eye_width = eye->width();
      moment->eye_height = eye->height();
    } else {
      moment->eye_png.clear();
    }
  }
  if (std::unique_ptr<Surface> side = RenderSideView(*focus, kSideWidth, kSideHeight)) {
    const std::uint8_t* pixels = side->pixels();
    // Four bytes a pixel: 800 by 400 makes 1,280,000 bytes.
    moment->side.assign(pixels, pixels + static_cast<std::size_t>(side->width()) * side->height() * 4);
    moment->side_width = side->width();
    moment->side_height = side->height();
  }
}

}  // namespace sim
