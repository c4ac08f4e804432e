// A plot against time as inline SVG, written straight from the samples: lines for the series, the
// flight's events as marks across the time axis, ticks on both axes and a legend.
#pragma once

#include <string>
#include <vector>

namespace sim {

struct PlotSeries {
  std::string name;
  std::vector<double> t, y;  // as many times as values
  bool steps = false;        // a state: held until the next sample rather than joined by slopes
};

struct PlotMark {
  double t = 0;
  std::string kind;  // "script" or "recorder": drawn in its own colour
  std::string text;  // shown when the mouse is on the mark
};

struct Plot {
  std::string id;     // the element id, letters, digits and '-'
  std::string title;
  std::string unit;   // the y axis's
  std::vector<PlotSeries> series;
  std::vector<PlotMark> marks;
  double t0 = 0, t1 = 1;  // the time axis
  // Named values on the y axis instead of numbers (the pump's states); empty for numbers.
  std::vector<std::pair<double, std::string>> y_names;
};

// Each series at most `runs` * 2 + 2 points: longer ones keep their min/max envelope.
std::string PlotSvg(const Plot& plot, std::size_t runs = 600);

namespace detail {

// Round tick values covering [low, high], about `count` of them.
std::vector<double> Ticks(double low, double high, int count);

}  // namespace detail

}  // namespace sim
