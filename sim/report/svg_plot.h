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
  // Its colour among kPlotColours (taken round): the same for one vessel in every plot.
  std::size_t colour = 0;
  // Its line: 0 solid, 1 dashed, 2 dotted; what tells a vessel's several series in one plot apart.
  int dash = 0;
};

inline constexpr const char* kPlotColours[] = {"#4e9af1", "#f1a24e", "#5bc66b", "#d65f8f", "#a98ff0", "#e3d35b"};

struct PlotMark {
  double t = 0;
  std::string kind;  // "script", "recorder" or "docking": drawn in its own colour
  std::string text;  // shown when the mouse is on the mark
};

struct Plot {
  std::string id;  // the element id, letters, digits and '-'
  std::string title;
  std::string unit;  // the y axis's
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

// The value axis for values in [low, high]: a margin around them; a flat series is given a range it can
// be read against (0..1 for zero, its value's tenth either side otherwise).
void ValueRange(double low, double high, double* from, double* to);

}  // namespace detail

}  // namespace sim
