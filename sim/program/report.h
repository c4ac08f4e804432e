// --report DIR: the flight report, DIR/report.html, read back from the run's trace, with the run's
// summary, its events and its pictures.
#pragma once

#include <string>
#include <vector>

#include "sim/program/report_page.h"

namespace sim {

// The trace columns the report plots (besides `vessel`): each must be present and numeric.
inline constexpr const char* kReportColumns[] = {"t",         "pump_state", "pipe_pos",     "propellant_kg",
                                                 "vel_x_m_s", "vel_y_m_s",  "vel_z_m_s",    "vrot_x_deg_s",
                                                 "vrot_y_deg_s", "vrot_z_deg_s"};

// The page stays bounded whatever the flight: at most this many events listed and marked (the rest
// counted on the page), and side views of at most this many vessels.
constexpr std::size_t kReportEvents = 1000;
constexpr std::size_t kReportSideViews = 16;

struct ReportInputs {
  std::string title;
  std::string trace_path;
  ReportSummary summary;
  std::vector<FlightEvent> events;  // the first kReportEvents; summary.events counts them all
  std::vector<std::string> pictures;  // PNG files, shown in this order
  std::vector<std::string> frames;    // the pipe in motion (--pipe-frames), shown small in a strip
};

// Writes DIR/report.html; false with a message (a trace column missing or not a number is
// "TRACE:LINE: ..."), writing nothing then.
bool WriteReport(const std::string& dir, const ReportInputs& inputs, std::string* written, std::string* error);

}  // namespace sim
