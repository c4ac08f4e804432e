// The flight report as one self-contained HTML page: its pictures inside it as data, its plots as
// inline SVG, its style and its one small script inline; it opens from disk with no network.
#pragma once

#include <string>
#include <vector>

#include "sim/report/svg_plot.h"

namespace sim {

struct ReportPump {
  std::string vessel;
  int state = 0;
  double pipe_pos = 0;
  double propellant_kg = 0;
  bool docked = false;
};

struct ReportSummary {
  double time = 0;  // s flown
  long steps = 0;
  double wall_seconds = 0;  // the steps' wall time, for the speed (kSpeedCovers)
  double propellant_used = 0;
  std::vector<ReportPump> pumps;
  std::size_t vessels = 0;  // in the flight
  std::size_t plotted = 0;  // of them, in the plots and side views
  std::size_t events = 0;   // in the flight; the page may list fewer
};

// The speed the console and the report quote, simulated seconds per wall second ("64", "9.80"), and
// what its wall time covers.
std::string SpeedFigure(double flown, double wall_seconds);
// The flight's wall time is its steps with every observer (trace, frames, pipe frames) and their ends.
inline constexpr char kSpeedCovers[] = "without start-up, pictures and report";

struct FlightEvent {
  double t = 0;
  std::string kind;  // "script" or "recorder"
  std::string vessel;
  std::string text;
};

// One of the script's expectations as the page lists it.
struct ReportExpectation {
  std::string where;   // "demo.inp:62"
  std::string what;    // "pump_state == READY"
  std::string status;  // "held", "failed", "not checked"
  std::string t;       // of its deciding check ("" when not checked)
  std::string actual;  // as the result shows it
};

struct ReportPicture {
  bool frame = false;  // one of the pipe-motion frames: shown small, in a strip
  std::string title;
  std::string file_name;
  std::string png;  // the file's bytes
};

// expectations: the first kReportEvents of the script's, of expectations_total.
std::string ReportPage(const std::string& title, const ReportSummary& summary, const std::vector<Plot>& plots,
                       const std::vector<FlightEvent>& events, const std::vector<ReportPicture>& pictures,
                       const std::vector<ReportExpectation>& expectations = {}, std::size_t expectations_total = 0);

}  // namespace sim
