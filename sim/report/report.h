// --report DIR: the flight report, DIR/report.html, drawn from what the flight collected as it went (the
// report's series, its events and the pictures it wrote); it reads no file the run wrote.
#pragma once

#include <string>
#include <vector>

#include "sim/report/picture.h"
#include "sim/report/report_page.h"
#include "sim/report/report_series.h"

namespace sim {

// At most this many events are listed and marked on the page, whatever the flight; the rest are counted.
constexpr std::size_t kReportEvents = 1000;

struct ReportInputs {
  std::string title;
  ReportSummary summary;
  const ReportSeries* series = nullptr;
  std::vector<FlightEvent> events;              // the first kReportEvents; summary.events counts them all
  std::vector<Picture> pictures;                // shown as the cockpit, the scene, the side views, the click map
  std::vector<Picture> frames;                  // the pipe in motion (--pipe-frames), shown small in a strip
  std::vector<ReportExpectation> expectations;  // the first kReportEvents of the script's
  std::size_t expectations_total = 0;
};

// Writes DIR/report.html; false with a message, writing nothing then.
bool WriteReport(const std::string& dir, const ReportInputs& inputs, std::string* written, std::string* error);

// The plots of the report's series, marked with the events.
std::vector<Plot> ReportPlots(const ReportSeries& series, const std::vector<FlightEvent>& events);

}  // namespace sim
