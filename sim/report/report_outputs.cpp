/*
 * Collects for the report while the flight runs and writes the pictures and the page at its end.
 * The constructor hooks the observers into the flight; WriteOutputs later reads what they
 * gathered. Pictures come before the page, because WritePictures fills pictures_ and
 * WriteReportPage moves it into the report. With no report folder, the page step does nothing and
 * the pictures go to the --png folder alone, if one is given.
 */
#include "sim/report/report_outputs.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "sim/report/flight_report.h"
#include "sim/report/png_outputs.h"
#include "sim/report/report.h"

namespace sim {
namespace {

// Whether two folder names are one folder: p2, ./p2 and p2/ are.
bool SameFolder(const std::string& a, const std::string& b) {
  std::error_code ec;
  // weakly_canonical also takes a path whose last parts do not exist yet, which matters because
  // the folders are made only later, in WritePngOutputs. If a path cannot be resolved, the names
  // are compared as written.
  const std::filesystem::path x = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec);
  if (ec) return a == b;
  const std::filesystem::path y = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec), ec);
  if (ec) return a == b;
  return x == y;
}

// The expectations for the page's table, and each failure that was checked as a mark at its time.
void AddExpectations(const ExpectationChecker& checker, ReportInputs* report) {
  report->expectations_total = checker.size();
  std::vector<FlightEvent> failures;
  for (std::size_t i = 0; i < checker.size(); ++i) {
    // Once the table is full, expectations that passed are skipped, but a failed one goes on: it
    // gets no row and still becomes a mark below.
    if (report->expectations.size() >= kReportEvents && checker.passed(i)) continue;
    const Expectation x = checker.expectation(i);
    const ExpectationResult r = checker.result(i);
    const std::string where = std::filesystem::path(x.file).filename().string() + ":" + std::to_string(x.script.line);
    if (report->expectations.size() < kReportEvents) {
      // Stays empty for an expectation that was not checked, which has no time to show. Otherwise
      // up to ten significant digits are printed, so 12.5 gives "12.5".
      char t[32] = "";
      if (r.checked) std::snprintf(t, sizeof t, "%.10g", r.time);
      report->expectations.push_back(ReportExpectation{where, ExpectationText(x.script),
                                                       !r.checked ? "not checked"
                                                       : r.passed ? "held"
                                                                  : "failed",
                                                       t, r.actual});
    }
    // An unchecked expectation is no failure here and has no time to be marked at.
    if (r.checked && !r.passed) {
      failures.push_back(FlightEvent{r.time, "expectation", r.vessel,
                                     where + ": expected " + ExpectationText(x.script) + ", actual " + r.actual});
    }
  }
  if (failures.empty()) return;
  std::vector<FlightEvent>& events = report->events;
  events.insert(events.end(), failures.begin(), failures.end());
  // The failures were appended at the end, so they are sorted in by time. Stability keeps an event
  // ahead of a failure at the same time, so the cause is listed before the verdict.
  std::stable_sort(events.begin(), events.end(), [](const FlightEvent& a, const FlightEvent& b) { return a.t < b.t; });
}

}  // namespace

// The flight is given the addresses of this object and its members, so the object must stay where
// it is while the flight uses them. The series and the dock watch are added only for a report; the
// pipe frames are independent of it.
ReportOutputs::ReportOutputs(Flight* flight) : flight_(*flight), pipe_frames_(flight->options().pipe_frames_dir) {
  const bool report = !flight_.options().report_dir.empty();
  if (report) flight_.AddObserver(&series_, ObserverPlace::kCollect);
  flight_.AddObserver(&pipe_frames_, ObserverPlace::kCollect);
  if (report) flight_.AddObserver(&docks_, ObserverPlace::kCollect);
  flight_.AddHook(this);
}

// Names the pipe frames only; WriteOutputs adds the pictures and the page itself.
void ReportOutputs::ListFiles(std::vector<std::string>* files) {
  files->insert(files->end(), pipe_frames_.files().begin(), pipe_frames_.files().end());
}

bool ReportOutputs::WriteOutputs(std::vector<std::string>* files, std::string* error) {
  return WritePictures(files, error) && WriteReportPage(files, error);
}

bool ReportOutputs::WritePictures(std::vector<std::string>* files, std::string* error) {
  const RunOptions& options = flight_.options();
  // The pictures go to --png and to the report's folder (once when they are the same).
  std::vector<std::string> dirs;
  if (!options.png_dir.empty()) dirs.push_back(options.png_dir);
  if (!options.report_dir.empty() && (options.png_dir.empty() || !SameFolder(options.report_dir, options.png_dir))) {
    dirs.push_back(options.report_dir);
  }
  if (dirs.empty()) return true;
  flight_.pacer().PaintNow();  // the pictures show the cockpit as it is now, whatever the frame rate
  // Zero limits just the side views: WritePngOutputs still keeps the cockpit, the click map and
  // the scene.
  const std::size_t kept = options.report_dir.empty() ? 0 : kReportVessels;
  // The report alone shows the side views of the vessels it plots: a fleet of thousands renders no more.
  const std::size_t written = options.png_dir.empty() ? kReportVessels : static_cast<std::size_t>(-1);
  return WritePngOutputs(flight_.simulation(), dirs, kept, &pictures_, files, error, written);
}

bool ReportOutputs::WriteReportPage(std::vector<std::string>* files, std::string* error) {
  const RunOptions& options = flight_.options();
  if (options.report_dir.empty()) return true;
  const FlightSummary& flown = flight_.summary();
  ReportInputs report;
  const std::string& scenario = flight_.inputs().scenario.path;
  // The file's whole name: a backslash is part of a name here, not a folder as on Windows.
  report.title = options.playback_dir.empty() ? "VELTRIX flight: " + std::filesystem::path(scenario).filename().string()
                                              : "VELTRIX replay of " + options.playback_dir;
  std::vector<ReportPump> pumps = FinalPumps(flight_.simulation());
  if (pumps.size() > kReportVessels) pumps.resize(kReportVessels);
  // The values follow the field order of ReportSummary. Its last field, events, stays 0 until the
  // failures have been added below.
  report.summary = ReportSummary{flown.time,       flown.steps,     flight_.wall_seconds(),  flown.propellant_used,
                                 std::move(pumps), series_.fleet(), series_.vessels().size()};
  report.series = &series_;
  report.events = FlightEvents(flight_.inputs().script, options.until, flight_.simulation().flight_log().event_log(),
                               flight_.click_effects(), docks_.events());
  if (checker_) AddExpectations(*checker_, &report);
  // Count after the failed expectations are added and before the cut. With 1200 events the summary
  // says 1200 and the page lists 1000, and that difference makes the page print its note.
  report.summary.events = report.events.size();
  if (report.events.size() > kReportEvents) report.events.resize(kReportEvents);
  report.pictures = std::move(pictures_);
  // Kept is valid only after the observer's Finish, which waits for the jobs that fill in the
  // frames' bytes.
  report.frames = pipe_frames_.Kept();
  std::string written;
  if (!WriteReport(options.report_dir, report, &written, error)) return false;
  files->push_back(written);
  return true;
}

}  // namespace sim
