#include "sim/report/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sim/judge/html.h"
#include "sim/report/envelope.h"

namespace sim {

namespace detail {

std::vector<double> Ticks(double low, double high, int count) {
  std::vector<double> ticks;
  if (!(high > low) || count < 1) return {low};
  const double rough = (high - low) / count;
  const double decade = std::pow(10, std::floor(std::log10(rough)));
  double step = decade;
  for (double f : {1.0, 2.0, 5.0, 10.0}) {
    if (decade * f >= rough) {
      step = decade * f;
      break;
    }
  }
  // Counted in whole steps, with a little room at both ends: a sum of steps drifts, and low / step may
  // land a rounding error past a whole number (1080.1 / 0.05 is 21601.999999999996).
  const double first = std::ceil(low / step - 1e-9);
  for (long k = 0;; ++k) {
    const double v = (first + static_cast<double>(k)) * step;
    if (v > high + step * 1e-9) break;
    ticks.push_back(std::fabs(v) < step * 1e-9 ? 0 : v);
  }
  return ticks;
}

void ValueRange(double low, double high, double* from, double* to) {
  if (!(low <= high)) low = 0, high = 1;
  double pad = (high - low) * 0.05;
  if (!(high - low > 1e-9 * std::max(std::fabs(low), std::fabs(high)))) {
    // Flat: zero on a 0..1 axis rather than a hair's breadth either side; any other value with room.
    if (low == 0 && high == 0) {
      *from = -0.05, *to = 1.05;
      return;
    }
    pad = std::max(std::fabs(high), std::fabs(low)) * 0.1;
  }
  *from = low - pad;
  *to = high + pad;
}

}  // namespace detail

namespace {

constexpr double kWidth = 920, kHeight = 240;
constexpr double kLeft = 64, kRight = 16, kTop = 30, kBottom = 34;
const char* const kDashes[] = {"", "6 3", "1.5 3"};

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

// Pixel coordinates with two decimals: enough, and far shorter than shortest round-trip.
void AppendCoordinate(std::string* out, double v) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%.2f", v);
  out->append(text, static_cast<std::size_t>(std::max(0, n)));
}

}  // namespace

std::string PlotSvg(const Plot& plot, std::size_t runs) {
  // The value range over every series, widened when flat so a constant still shows as a line.
  double low = HUGE_VAL, high = -HUGE_VAL;
  bool gaps = false;
  for (const PlotSeries& s : plot.series) {
    for (double v : s.y) {
      if (!std::isfinite(v)) {
        gaps = true;
        continue;
      }
      low = std::min(low, v), high = std::max(high, v);
    }
  }
  for (const auto& named : plot.y_names) low = std::min(low, named.first), high = std::max(high, named.first);
  detail::ValueRange(low, high, &low, &high);
  const double t0 = plot.t0, t1 = plot.t1 > plot.t0 ? plot.t1 : plot.t0 + 1;
  const double plot_w = kWidth - kLeft - kRight, plot_h = kHeight - kTop - kBottom;
  auto x_of = [&](double t) { return kLeft + (t - t0) / (t1 - t0) * plot_w; };
  auto y_of = [&](double v) { return kTop + (high - v) / (high - low) * plot_h; };

  std::string svg = "<svg class=\"plot\" id=\"" + HtmlEscape(plot.id) +
                    "\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + Number(kWidth) + " " + Number(kHeight) +
                    "\" role=\"img\" aria-label=\"" + HtmlEscape(plot.title) + "\">\n";
  svg += "<text class=\"title\" x=\"" + Number(kLeft) + "\" y=\"18\">" + HtmlEscape(plot.title) +
         (plot.unit.empty() ? "" : " (" + HtmlEscape(plot.unit) + ")") +
         (gaps ? " \xe2\x80\x94 gaps where a value is not a finite number" : "") + "</text>\n";
  svg += "<rect class=\"frame\" x=\"" + Number(kLeft) + "\" y=\"" + Number(kTop) + "\" width=\"" + Number(plot_w) +
         "\" height=\"" + Number(plot_h) + "\"/>\n";
  // Axes: time ticks below, value ticks (or names) on the left.
  for (double t : detail::Ticks(t0, t1, 10)) {
    const std::string x = Number(x_of(t));
    svg += "<line class=\"grid\" x1=\"" + x + "\" y1=\"" + Number(kTop) + "\" x2=\"" + x + "\" y2=\"" +
           Number(kTop + plot_h) + "\"/><text class=\"tick\" x=\"" + x + "\" y=\"" + Number(kHeight - 16) +
           "\" text-anchor=\"middle\">" + Number(t) + "</text>\n";
  }
  svg += "<text class=\"tick\" x=\"" + Number(kLeft + plot_w) + "\" y=\"" + Number(kHeight - 2) +
         "\" text-anchor=\"end\">t (s)</text>\n";
  std::vector<std::pair<double, std::string>> y_ticks = plot.y_names;
  if (y_ticks.empty()) {
    for (double v : detail::Ticks(low, high, 5)) y_ticks.emplace_back(v, Number(v));
  }
  for (const auto& [v, name] : y_ticks) {
    const std::string y = Number(y_of(v));
    svg += "<line class=\"grid\" x1=\"" + Number(kLeft) + "\" y1=\"" + y + "\" x2=\"" + Number(kLeft + plot_w) +
           "\" y2=\"" + y + "\"/><text class=\"tick\" x=\"" + Number(kLeft - 6) + "\" y=\"" + y +
           "\" text-anchor=\"end\" dominant-baseline=\"middle\">" + HtmlEscape(name) + "</text>\n";
  }
  // Events across the time axis, under the lines: a thin dashed line to see and, over it, a wide clear
  // one to hover, both carrying the event's text.
  for (const PlotMark& mark : plot.marks) {
    if (mark.t < t0 || mark.t > t1) continue;
    const std::string x = Number(x_of(mark.t));
    const std::string ends = "\" x1=\"" + x + "\" y1=\"" + Number(kTop) + "\" x2=\"" + x + "\" y2=\"" +
                             Number(kTop + plot_h) + "\"/>";
    svg += "<g class=\"event\"><title>" + Number(mark.t) + " s: " + HtmlEscape(mark.text) +
           "</title><line class=\"mark " + HtmlEscape(mark.kind) + ends + "<line class=\"hover\"" + ends + "</g>\n";
  }
  std::string legend;
  double legend_width = 0;
  for (const PlotSeries& s : plot.series) legend_width += 26 + 7.5 * static_cast<double>(s.name.size()) + 8;
  double legend_x = kLeft + plot_w - legend_width + 8;  // in the plots' order, ending at the right edge
  for (const PlotSeries& s : plot.series) {
    const char* stroke = kPlotColours[s.colour % (sizeof kPlotColours / sizeof *kPlotColours)];
    const char* dash = kDashes[s.dash >= 0 && s.dash < 3 ? s.dash : 0];
    const std::string dashed = *dash ? std::string(" stroke-dasharray=\"") + dash + "\"" : "";
    const std::size_t n = std::min(s.t.size(), s.y.size());
    const std::vector<double> ys(s.y.begin(), s.y.begin() + static_cast<long>(n));
    const std::vector<std::size_t> kept = EnvelopeIndices(ys, runs);
    // A value that is not finite breaks the line: each stretch of finite values is a line of its own.
    std::vector<std::string> lines(1);
    double previous_y = 0;
    bool after_gap = true;
    for (const std::size_t i : kept) {
      if (!std::isfinite(s.y[i])) {
        if (!lines.back().empty()) lines.emplace_back();
        after_gap = true;
        continue;
      }
      std::string& points = lines.back();
      const double x = x_of(s.t[i]), y = y_of(s.y[i]);
      if (s.steps && !after_gap) {  // hold the previous value up to this sample's time
        AppendCoordinate(&points, x);
        points += ',';
        AppendCoordinate(&points, previous_y);
        points += ' ';
      }
      AppendCoordinate(&points, x);
      points += ',';
      AppendCoordinate(&points, y);
      points += ' ';
      previous_y = y;
      after_gap = false;
    }
    for (std::string& points : lines) {
      if (points.empty()) continue;
      points.pop_back();
      svg += "<polyline class=\"series\" data-series=\"" + HtmlEscape(s.name) + "\" data-samples=\"" +
             std::to_string(n) + "\" data-drawn-points=\"" + std::to_string(kept.size()) + "\" stroke=\"" + stroke +
             "\"" + dashed + " points=\"" + points + "\"/>\n";
    }
    legend += "<line class=\"key\" x1=\"" + Number(legend_x) + "\" y1=\"11\" x2=\"" + Number(legend_x + 20) +
              "\" y2=\"11\" stroke=\"" + stroke + "\"" + dashed + "/><text class=\"legend\" x=\"" +
              Number(legend_x + 26) + "\" y=\"15\">" + HtmlEscape(s.name) + "</text>\n";
    legend_x += 26 + 7.5 * static_cast<double>(s.name.size()) + 8;
  }
  svg += legend;
  svg += "</svg>\n";
  return svg;
}

}  // namespace sim
