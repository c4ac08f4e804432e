/*
 * Turns the data and pictures a run collected into the report page and puts it on disk.
 * WriteReport orders the pictures, turns each into the page's own picture type, has ReportPlots
 * build the plots when a series is given, and hands everything to ReportPage. The folder is made
 * and the file written only once the whole page exists as one string. ReportPlots uses nothing but
 * its two arguments, so it can be called without writing a report.
 */
#include "sim/report/report.h"

#include <algorithm>

#include "sim/files/file_util.h"
#include "sim/files/file_write.h"
#include "sim/flight/craft.h"

namespace sim {
namespace {

// Pictures people look at first come first; the raw textures stay files beside the page.
int Rank(PictureKind kind) {
  switch (kind) {
    case PictureKind::kCockpit: return 0;
    case PictureKind::kScene: return 1;
    case PictureKind::kSideView: return 2;
    case PictureKind::kClickMap: return 3;
    default: return 4;
  }
}

// The switch has no default, so a compiler that warns about unhandled enumerators points out a new
// kind here. Such a kind would otherwise get the empty title below.
const char* KindTitle(PictureKind kind) {
  switch (kind) {
    case PictureKind::kPanelTexture: return "panel texture";
    case PictureKind::kLabelTexture: return "label texture";
    case PictureKind::kCockpit: return "cockpit";
    case PictureKind::kClickMap: return "click areas";
    case PictureKind::kSideView: return "side";
    case PictureKind::kScene: return "scene";
    case PictureKind::kPipeFrame: return "pipe";
  }
  return "";
}

ReportPicture ForPage(const Picture& picture) {
  ReportPicture shown;
  shown.frame = picture.kind == PictureKind::kPipeFrame;
  shown.file_name = picture.file_name;
  // A side view of vessel "A" is titled "A side"; a picture without a vessel, such as the scene,
  // is just "scene".
  shown.title = picture.vessel.empty() ? KindTitle(picture.kind) : picture.vessel + " " + KindTitle(picture.kind);
  shown.png = picture.png;
  return shown;
}

std::vector<double> Times(const std::vector<std::pair<double, double>>& points) {
  std::vector<double> t;
  for (const auto& p : points) t.push_back(p.first);
  return t;
}

std::vector<double> Values(const std::vector<std::pair<double, double>>& points) {
  std::vector<double> y;
  for (const auto& p : points) y.push_back(p.second);
  return y;
}

}  // namespace

std::vector<Plot> ReportPlots(const ReportSeries& series, const std::vector<FlightEvent>& events) {
  std::vector<PlotMark> marks;
  for (const FlightEvent& e : events) marks.push_back(PlotMark{e.t, e.kind, e.vessel + ": " + e.text});
  // Each plot starts with the same time span and its own copy of all the marks, so an event stands
  // at the same place in all of them.
  auto plot = [&](const std::string& id, const std::string& title, const std::string& unit) {
    Plot p;
    p.id = id, p.title = title, p.unit = unit, p.t0 = series.t0(), p.t1 = series.t1(), p.marks = marks;
    return p;
  };
  const bool several = series.vessels().size() > 1;
  // With one vessel the x rate is labelled "x"; with several it is "A x". An empty what leaves the
  // vessel's name alone in both cases.
  auto name = [several](const VesselSeries& s, const std::string& what) {
    return several ? s.vessel + (what.empty() ? "" : " " + what) : (what.empty() ? s.vessel : what);
  };
  // A vessel has one colour in every plot; its three rotation rates differ by their lines.
  std::size_t colour = 0;
  // Reads colour by reference when called, so a vessel's lines must all be made before the loop
  // moves colour on.
  auto line = [&colour](const std::string& label, const SeriesEnvelope& envelope, bool steps = false, int dash = 0) {
    const std::vector<std::pair<double, double>> points = envelope.Points();
    return PlotSeries{label, Times(points), Values(points), steps, colour, dash};
  };
  // The enumerator's value is the index into quantities. The explicit return type hands out a
  // reference; without it the lambda would copy the envelope.
  auto of = [](const VesselSeries& s, ReportQuantity q) -> const SeriesEnvelope& {
    return s.quantities[static_cast<std::size_t>(q)];
  };

  Plot pipe = plot("plot-pipe", "Pipe position", "0 stowed .. 1 deployed");
  Plot pump = plot("plot-pump", "Pump state", "");
  for (int state = 0; state < kPumpStates; ++state) pump.y_names.emplace_back(state, PumpStateName(state));
  Plot propellant = plot("plot-propellant", "Propellant", "kg");
  Plot rates = plot("plot-rotation", "Rotation rates", "deg/s");
  Plot speed = plot("plot-speed", "Translation speed", "m/s");
  for (const VesselSeries& s : series.vessels()) {
    pipe.series.push_back(line(name(s, ""), of(s, ReportQuantity::kPipePos)));
    // Drawn in steps, as the pump has no states between two whole numbers.
    pump.series.push_back(line(name(s, ""), of(s, ReportQuantity::kPumpState), true));
    propellant.series.push_back(line(name(s, ""), of(s, ReportQuantity::kPropellant)));
    const ReportQuantity axes[] = {ReportQuantity::kVrotX, ReportQuantity::kVrotY, ReportQuantity::kVrotZ};
    // Axis 0, 1 and 2 gives the labels x, y and z and the dash styles 0, 1 and 2, in the order of
    // axes.
    for (int axis = 0; axis < 3; ++axis) {
      rates.series.push_back(
          line(name(s, std::string(1, static_cast<char>('x' + axis))), of(s, axes[axis]), false, axis));
    }
    speed.series.push_back(line(name(s, ""), of(s, ReportQuantity::kSpeed)));
    ++colour;
  }
  return {pipe, pump, propellant, rates, speed};
}

bool WriteReport(const std::string& dir, const ReportInputs& inputs, std::string* written, std::string* error) {
  std::vector<Picture> ordered = inputs.pictures;
  // The sort must be stable: side views share a rank and stay in the order they came in. The pipe
  // frames are added after it, so their sequence is untouched.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Picture& a, const Picture& b) { return Rank(a.kind) < Rank(b.kind); });
  std::vector<ReportPicture> pictures;
  for (const Picture& picture : ordered) pictures.push_back(ForPage(picture));
  for (const Picture& frame : inputs.frames) pictures.push_back(ForPage(frame));
  std::vector<Plot> plots;
  // Without a series the page is still written, with no plots.
  if (inputs.series) plots = ReportPlots(*inputs.series, inputs.events);
  const std::string page = ReportPage(inputs.title, inputs.summary, plots, inputs.events, pictures, inputs.expectations,
                                      inputs.expectations_total);
  if (!MakeDirectories(dir, error)) return false;
  const std::string path = dir + "/report.html";
  // The page's name is the run's own: whatever is planted there (a link) is replaced, never followed.
  if (!WriteFileAtomically(path, page, error, Destination::kRunFolder)) return false;
  *written = path;
  return true;
}

}  // namespace sim
