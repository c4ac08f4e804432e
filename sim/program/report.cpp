/*
 * Builds the report page from files the run has already written: the trace is read back and turned
 * into five plots, and the pictures are loaded into memory. The page is put together as one string
 * before the folder is made, so a trace or picture that cannot be read leaves the disk untouched.
 * The columns requested from the trace and the Column values that index them must keep the same
 * order.
 */
#include "sim/program/report.h"

#include <cmath>

#include "sim/files/file_util.h"
#include "sim/files/file_write.h"
#include "sim/files/trace_reader.h"
#include "sim/program/pump_probe.h"

namespace sim {

namespace {

// Indexes TraceSeries::values in the order of kReportColumns. The assertion below compares only
// the counts, so a swapped pair would compile and plot the wrong data. The three rotation rates
// must stay adjacent, since they are reached as kVrotX + axis.
enum Column { kT, kPumpState, kPipePos, kPropellant, kVelX, kVelY, kVelZ, kVrotX, kVrotY, kVrotZ, kColumnCount };
static_assert(sizeof kReportColumns / sizeof *kReportColumns == kColumnCount, "one name a column");

// Accepts both separators, so a path written in the Windows manner is cut correctly too.
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "Tanker-1-cockpit.png" -> "Tanker-1 cockpit": the name the picture has in the page.
std::string PictureTitle(const std::string& file) {
  std::string stem = file.substr(0, file.rfind('.'));
  // Only the last dash is replaced, as vessel names may hold dashes themselves:
  // "Tanker-1-pipe-0003.png" becomes "Tanker-1-pipe 0003".
  const std::size_t dash = stem.rfind('-');
  if (dash == std::string::npos) return stem;
  return stem.substr(0, dash) + " " + stem.substr(dash + 1);
}

std::vector<Plot> Plots(const TraceData& trace, const std::vector<FlightEvent>& events) {
  // One time range over all vessels, shared by every plot, so that the same moment lies at the
  // same place in each.
  double t0 = HUGE_VAL, t1 = -HUGE_VAL;
  for (const TraceSeries& s : trace.vessels) {
    for (double t : s.values[kT]) t0 = std::min(t0, t), t1 = std::max(t1, t);
  }
  std::vector<PlotMark> marks;
  for (const FlightEvent& e : events) marks.push_back(PlotMark{e.t, e.kind, e.vessel + ": " + e.text});
  auto plot = [&](const std::string& id, const std::string& title, const std::string& unit) {
    Plot p;
    p.id = id, p.title = title, p.unit = unit, p.t0 = t0, p.t1 = t1, p.marks = marks;
    return p;
  };
  const bool several = trace.vessels.size() > 1;
  // The vessel is named only when there are several to tell apart: a rate is labelled "x" for a
  // lone vessel and "Tanker-1 x" among others. A series with nothing to add always carries the
  // vessel's name.
  auto name = [several](const TraceSeries& s, const std::string& what) {
    return several ? s.vessel + (what.empty() ? "" : " " + what) : (what.empty() ? s.vessel : what);
  };

  Plot pipe = plot("plot-pipe", "Pipe position", "0 stowed .. 1 deployed");
  Plot pump = plot("plot-pump", "Pump state", "");
  // Gives the state axis words for 0 to 3, the numbers PumpStateName knows.
  for (int state = 0; state < 4; ++state) pump.y_names.emplace_back(state, PumpStateName(state));
  Plot propellant = plot("plot-propellant", "Propellant", "kg");
  Plot rates = plot("plot-rotation", "Rotation rates", "deg/s");
  Plot speed = plot("plot-speed", "Translation speed", "m/s");
  // A vessel has one colour in every plot; its three rotation rates differ by their lines.
  std::size_t colour = 0;
  for (const TraceSeries& s : trace.vessels) {
    const std::vector<double>& t = s.values[kT];
    pipe.series.push_back(PlotSeries{name(s, ""), t, s.values[kPipePos], false, colour});
    pump.series.push_back(PlotSeries{name(s, ""), t, s.values[kPumpState], true, colour});
    propellant.series.push_back(PlotSeries{name(s, ""), t, s.values[kPropellant], false, colour});
    for (int axis = 0; axis < 3; ++axis) {
      rates.series.push_back(PlotSeries{name(s, std::string(1, static_cast<char>('x' + axis))), t,
                                        s.values[kVrotX + axis], false, colour, axis});
    }
    std::vector<double> magnitude(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
      // The length of the velocity vector: components 3, 4 and 0 give 5, whatever their signs.
      magnitude[i] = std::sqrt(s.values[kVelX][i] * s.values[kVelX][i] + s.values[kVelY][i] * s.values[kVelY][i] +
                               s.values[kVelZ][i] * s.values[kVelZ][i]);
    }
    speed.series.push_back(PlotSeries{name(s, ""), t, magnitude, false, colour});
    ++colour;
  }
  return {pipe, pump, propellant, rates, speed};
}

}  // namespace

bool WriteReport(const std::string& dir, const ReportInputs& inputs, std::string* written, std::string* error) {
  TraceData trace;
  if (!ReadTrace(inputs.trace_path, std::vector<std::string>(std::begin(kReportColumns), std::end(kReportColumns)),
                 &trace, error)) {
    return false;
  }
  std::vector<ReportPicture> pictures;
  // The flag marks a frame of the pipe in motion. Pictures go in before frames, and the page
  // receives them in that order.
  std::vector<std::pair<std::string, bool>> files;
  for (const std::string& path : inputs.pictures) files.emplace_back(path, false);
  for (const std::string& path : inputs.frames) files.emplace_back(path, true);
  for (const auto& [path, frame] : files) {
    ReportPicture picture;
    picture.frame = frame;
    picture.file_name = BaseName(path);
    picture.title = PictureTitle(picture.file_name);
    // The picture's bytes go into the page's input, not just its path.
    if (!ReadFile(path, &picture.png)) {
      *error = "cannot read " + path + " for the report";
      return false;
    }
    pictures.push_back(std::move(picture));
  }
  const std::string page = ReportPage(inputs.title, inputs.summary, Plots(trace, inputs.events), inputs.events, pictures);
  if (!MakeDirectories(dir)) {
    *error = "cannot create " + dir;
    return false;
  }
  const std::string path = dir + "/report.html";
  // The path is handed back only after this succeeds, so the caller's string stays as it was on
  // failure.
  if (!WriteFileAtomically(path, page, error)) return false;
  *written = path;
  return true;
}

}  // namespace sim
