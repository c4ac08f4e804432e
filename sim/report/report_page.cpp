/*
 * Builds the report page as one string, from the head down to the pictures. ReportPage works only
 * from its arguments and reads or writes no files; the plots come from PlotSvg and the picture
 * bytes go in as Base64. Lists may arrive already cut, so the full counts come separately and a
 * note appears where they exceed what is listed. SpeedFigure stands apart so that the speed can be
 * quoted elsewhere in the same form.
 */
#include "sim/report/report_page.h"

#include <cstdio>

#include "sim/flight/craft.h"
#include "sim/judge/html.h"
#include "sim/report/base64.h"

namespace sim {
namespace {

// The class names must match those ReportPage writes below, and the svg rules are meant for the
// plots' markup. The mark colours are repeated in the key above the plots, so change both
// together. The hover rule lays a transparent stroke 9 wide over a thin mark, so the pointer need
// not hit the thin line exactly.
const char kStyle[] = R"(
body { font: 14px/1.4 system-ui, sans-serif; margin: 24px auto; max-width: 960px; background: #161a22; color: #d6dae2; }
h1 { font-size: 22px; margin: 0 0 12px; } h2 { font-size: 17px; margin: 28px 0 8px; }
table { border-collapse: collapse; } td, th { padding: 3px 12px 3px 0; text-align: left; vertical-align: top; }
th { color: #8a93a3; font-weight: normal; }
svg.plot { width: 100%; height: auto; display: block; margin: 6px 0 14px; background: #1d222c; }
svg .title { fill: #d6dae2; font-size: 13px; } svg .tick, svg .legend { fill: #8a93a3; font-size: 11px; }
svg .frame { fill: none; stroke: #3a4150; } svg .grid { stroke: #262c38; }
svg .series { fill: none; stroke-width: 1.5; }
svg .mark { stroke-width: 1; stroke-dasharray: 3 3; } svg .mark.script { stroke: #c8c8c8; } svg .mark.recorder { stroke: #f05050; }
svg .mark.docking { stroke: #50d0e0; stroke-width: 2; stroke-dasharray: none; } svg .key { stroke-width: 2; }
svg .mark.expectation { stroke: #d040d0; stroke-width: 2; stroke-dasharray: none; }
table.expectations tr.failed td { color: #d040d0; }
svg .hover { stroke: transparent; stroke-width: 9; pointer-events: stroke; } svg .event:hover .mark { stroke-width: 3; }
.key span { display: inline-block; width: 18px; border-top: 2px dashed; margin: 0 4px 3px 12px; }
figure { display: inline-block; margin: 0 16px 16px 0; vertical-align: top; } figure img { max-width: 100%; display: block; }
figcaption { color: #8a93a3; font-size: 12px; }
figure.frame { width: 300px; margin: 0 8px 8px 0; }
)";

// Fixed(2.5, 2) gives "2.50". Text longer than 63 characters is cut to fit the buffer.
std::string Fixed(double v, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  return text;
}

// Only the name is escaped. The value goes in as markup, so a caller must escape any free text it
// passes there.
std::string Row(const std::string& name, const std::string& value) {
  return "<tr><th>" + HtmlEscape(name) + "</th><td>" + value + "</td></tr>\n";
}

}  // namespace

// 640 s flown in 10 s gives "64" and 98 s in 10 s gives "9.80". The digits are chosen before
// rounding, so 9.996 becomes "10.00". wall_seconds must be above zero; ReportPage checks that
// before it calls.
std::string SpeedFigure(double flown, double wall_seconds) {
  const double speed = flown / wall_seconds;
  return Fixed(speed, speed < 10 ? 2 : 0);
}

std::string ReportPage(const std::string& title, const ReportSummary& summary, const std::vector<Plot>& plots,
                       const std::vector<FlightEvent>& events, const std::vector<ReportPicture>& pictures,
                       const std::vector<ReportExpectation>& expectations, std::size_t expectations_total) {
  std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                     HtmlEscape(title) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
  page += "<h1>" + HtmlEscape(title) + "</h1>\n<table class=\"summary\">\n";
  page += Row("time flown", Fixed(summary.time, 2) + " s");
  page += Row("steps", std::to_string(summary.steps));
  // Without a measured wall time both divisions are skipped. The step rate divides by a double, so
  // no fraction is lost before Fixed rounds it.
  const std::string speed = summary.wall_seconds > 0
                                ? SpeedFigure(summary.time, summary.wall_seconds) +
                                      "× real time: " + Fixed(summary.time, 2) + " s flown in the flight's " +
                                      Fixed(summary.wall_seconds, 3) + " s of wall time, " +
                                      Fixed(summary.steps / summary.wall_seconds, 0) + " steps/s (" + kSpeedCovers + ")"
                                : "not measured";
  page += Row("speed", speed);
  page += Row("propellant used", Fixed(summary.propellant_used, 3) + " kg");
  // Shown only when vessels were left out: 70 vessels with 50 plotted gives "70; the plots and
  // side views show the first 50".
  if (summary.vessels > summary.plotted) {
    page += Row("vessels", std::to_string(summary.vessels) + "; the plots and side views show the first " +
                               std::to_string(summary.plotted));
  }
  for (const ReportPump& p : summary.pumps) {
    page += Row(p.vessel, "pump " + std::string(PumpStateName(p.state)) + ", pipe " + Fixed(p.pipe_pos, 4) +
                              ", propellant " + Fixed(p.propellant_kg, 1) + " kg" + (p.docked ? ", docked" : ""));
  }
  // These colours are written out a second time, matching the mark rules in kStyle: dashed for
  // script and recorder, solid for docking and failed expectations.
  page +=
      "</table>\n<h2>Against time</h2>\n<p class=\"key\">Events:<span style=\"color:#c8c8c8\"></span>the "
      "script's<span style=\"color:#f05050\"></span>the recorder's<span style=\"color:#50d0e0;border-top-style:solid\">"
      "</span>docking and undocking<span style=\"color:#d040d0;border-top-style:solid\"></span>a failed "
      "expectation (hover a mark for its text)</p>\n";
  for (const Plot& plot : plots) page += PlotSvg(plot);
  if (!expectations.empty()) {
    page +=
        "<h2 id=\"expectations\">Expectations</h2>\n<table class=\"expectations\">\n<tr><th>line</th><th>"
        "expectation</th><th>result</th><th>t (s)</th><th>actual</th></tr>\n";
    for (const ReportExpectation& x : expectations) {
      // Any status other than "held" takes the failed class, so a "not checked" row is coloured
      // like a failed one and only its text tells them apart.
      page += "<tr class=\"" + std::string(x.status == "held" ? "held" : "failed") + "\"><td>" + HtmlEscape(x.where) +
              "</td><td>" + HtmlEscape(x.what) + "</td><td>" + HtmlEscape(x.status) + "</td><td>" + HtmlEscape(x.t) +
              "</td><td>" + HtmlEscape(x.actual) + "</td></tr>\n";
    }
    page += "</table>\n";
    // The caller stops adding rows at its limit but passes the full number, so 1500 expectations
    // with 1000 rows gives "The first 1000 of 1500".
    if (expectations_total > expectations.size()) {
      page += "<p class=\"note\">The first " + std::to_string(expectations.size()) + " of " +
              std::to_string(expectations_total) + " expectations are listed; the summary holds them all.</p>\n";
    }
  }

  page +=
      "<h2>Events</h2>\n<table class=\"events\">\n<tr><th>t (s)</th><th>from</th><th>vessel</th><th>event</th></tr>\n";
  // Events are listed in the order given; nothing is sorted here.
  for (const FlightEvent& e : events) {
    page += "<tr><td>" + Fixed(e.t, 2) + "</td><td>" + HtmlEscape(e.kind) + "</td><td>" + HtmlEscape(e.vessel) +
            "</td><td>" + HtmlEscape(e.text) + "</td></tr>\n";
  }
  page += "</table>\n";
  if (summary.events > events.size()) {
    page += "<p class=\"note\">The first " + std::to_string(events.size()) + " of " + std::to_string(summary.events) +
            " events are listed and marked; the script and the recording hold them all.</p>\n";
  }
  // Two passes over the same list: still pictures first, then the pipe frames under a heading of
  // their own. A group with no picture is left out, heading included. Within a group the caller's
  // order stands.
  for (bool frames : {false, true}) {
    bool any = false;
    for (const ReportPicture& p : pictures) any = any || p.frame == frames;
    if (!any) continue;
    page += frames ? "<h2 id=\"pipe-motion\">The pipe in motion</h2>\n" : "<h2 id=\"pictures\">Pictures</h2>\n";
    for (const ReportPicture& p : pictures) {
      if (p.frame != frames) continue;
      // The first piece is made a std::string because two plain literals cannot be joined with +.
      // Base64 turns every 3 bytes into 4 characters, so a 300 kB picture adds about 400 kB to the
      // page.
      page += std::string(frames ? "<figure class=\"frame\">" : "<figure>") + "<img alt=\"" + HtmlEscape(p.title) +
              "\" src=\"data:image/png;base64," + Base64(p.png) + "\"><figcaption>" + HtmlEscape(p.file_name) +
              "</figcaption></figure>\n";
    }
  }
  page += "</body>\n</html>\n";
  return page;
}

}  // namespace sim
