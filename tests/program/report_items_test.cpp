// The report page as a user reads it: a vessel's colour the same in every plot, legends in the plots'
// order, event marks wide enough to hover, a flat series on an axis it can be read against, docking
// marked, clicks told by what they did, and the same speed as the console, saying what it measures.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "sim/files/file_util.h"
#include "sim/report/svg_plot.h"
#include "tests/fixtures/program_runner.h"
#include "tests/fixtures/test_files.h"

namespace sim {
namespace {

// The value of attribute `name` of the tag that starts at `from`; empty when it has none.
std::string Attribute(const std::string& text, const std::string& name, std::size_t from) {
  const std::string tag = text.substr(from, text.find('>', from) - from);
  const std::size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) return "";
  const std::size_t start = at + name.size() + 3;
  return tag.substr(start, tag.find('"', start) - start);
}

TEST(PlotSvg, LegendsFollowTheSeriesAndKeepEachSeriesColour) {
  Plot plot;
  plot.id = "p";
  plot.t0 = 0, plot.t1 = 1;
  plot.series = {PlotSeries{"first", {0, 1}, {0, 1}, false, 2, 0}, PlotSeries{"second", {0, 1}, {1, 0}, false, 0, 1},
                 PlotSeries{"third", {0, 1}, {1, 1}, false, 2, 2}};
  const std::string svg = PlotSvg(plot);
  double last_x = -1;
  for (const PlotSeries& series : plot.series) {
    const std::string& s = series.name;
    const std::size_t line = svg.rfind("<polyline", svg.find("data-series=\"" + s + "\""));
    ASSERT_NE(line, std::string::npos) << s;
    const std::string colour = kPlotColours[series.colour];
    EXPECT_EQ(Attribute(svg, "stroke", line), colour) << s;
    // Its key: a line in the same colour and dash, left of its name, each key right of the one before.
    const std::size_t name = svg.find(">" + s + "</text>");
    ASSERT_NE(name, std::string::npos) << s;
    const std::size_t key = svg.rfind("<line class=\"key\"", name);
    ASSERT_NE(key, std::string::npos) << s;
    EXPECT_EQ(Attribute(svg, "stroke", key), colour) << s;
    EXPECT_EQ(Attribute(svg, "stroke-dasharray", key) == "", series.dash == 0) << s;
    const double x = std::stod(Attribute(svg, "x1", key));
    EXPECT_GT(x, last_x) << s;
    last_x = x;
  }
}

TEST(PlotSvg, EachMarkHasAWideLineToHoverCarryingItsText) {
  Plot plot;
  plot.id = "p";
  plot.t0 = 0, plot.t1 = 10;
  plot.series = {PlotSeries{"v", {0, 10}, {0, 1}}};
  plot.marks = {PlotMark{2, "script", "click 39: pump switch"}, PlotMark{5, "docking", "A: docked to B"}};
  const std::string svg = PlotSvg(plot);
  for (const PlotMark& mark : plot.marks) {
    const std::size_t title = svg.find(mark.text);
    ASSERT_NE(title, std::string::npos) << mark.text;
    const std::size_t group = svg.rfind("<g class=\"event\">", title);
    const std::size_t end = svg.find("</g>", title);
    ASSERT_NE(group, std::string::npos);
    const std::string event = svg.substr(group, end - group);
    EXPECT_NE(event.find("class=\"mark " + mark.kind + "\""), std::string::npos) << event;
    EXPECT_NE(event.find("class=\"hover\""), std::string::npos) << event;
  }
}

TEST(PlotSvg, AFlatSeriesGetsAnAxisItCanBeReadAgainst) {
  struct Case {
    double value, low_at_most, high_at_least;
  };
  const Case cases[] = {{0, 0, 1}, {1080, 1000, 1150}, {-3, -3.2, -2.8}, {1e-7, 0.91e-7, 1.09e-7}};
  for (const Case& c : cases) {
    double from = 0, to = 0;
    detail::ValueRange(c.value, c.value, &from, &to);
    EXPECT_LE(from, c.low_at_most) << c.value;
    EXPECT_GE(to, c.high_at_least) << c.value;
    EXPECT_LT(to - from, std::max(2.0, std::fabs(c.value))) << c.value;  // not so wide the line hugs a frame
  }
  // A series that moves keeps a small margin around what it does.
  double from = 0, to = 0;
  detail::ValueRange(10, 20, &from, &to);
  EXPECT_DOUBLE_EQ(from, 9.5);
  EXPECT_DOUBLE_EQ(to, 20.5);
}

// The number before "x real time" or "× real time".
std::string SpeedIn(const std::string& text, const std::string& after) {
  const std::size_t at = text.find(after);
  if (at == std::string::npos) return "?";
  const std::size_t start = at + after.size();
  std::size_t end = start;
  while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.')) ++end;
  return text.substr(start, end - start);
}

TEST(ReportItems, DockingIsMarkedClicksSayWhatTheyDidAndTheSpeedIsTheConsoles) {
  using namespace vxtest;
  const std::string dir = ScratchDirForCurrentTest();
  const std::string flights = ProgramDirectory() + "/flights";
  ProgramResult docking = RunSim({"run", flights + "/docking.scn", "--script", flights + "/docking.inp", "--until",
                                  "20", "--report", dir + "/docking", "--no-frames"});
  ASSERT_EQ(docking.status, 0) << docking.err;
  const std::string docked = ReadText(dir + "/docking/report.html");
  EXPECT_NE(docked.find("<td>docking</td><td>Tanker-1</td><td>docked to Tanker-2</td>"), std::string::npos);
  EXPECT_EQ(docked.find("undocked"), std::string::npos);
  EXPECT_NE(docked.find("class=\"mark docking\""), std::string::npos);
  // The console and the page quote one speed, and the page says what its wall time covers.
  const std::string speed = SpeedIn(docking.out, "\n  speed ");
  EXPECT_NE(speed, "");
  EXPECT_EQ(SpeedIn(docked, "speed</th><td>"), speed) << docking.out;
  EXPECT_NE(docked.find("the flight's"), std::string::npos);
  EXPECT_NE(docked.find("without start-up, pictures and report"), std::string::npos);

  std::string script = ReadText(flights + "/demo.inp");
  const std::size_t save = script.find(" save midflight.scn");
  ASSERT_NE(save, std::string::npos);
  script.replace(save, 19, " save " + dir + "/midflight.scn");
  WriteText(dir + "/demo.inp", script);
  ProgramResult demo = RunSim({"run", flights + "/demo.scn", "--script", dir + "/demo.inp", "--until", "24", "--report",
                               dir + "/demo", "--no-frames", "--quiet"});
  ASSERT_EQ(demo.status, 0) << demo.err;
  const std::string page = ReadText(dir + "/demo/report.html");
  for (const char* said : {"click 3: MFD 0 mode selection shown", "click 11: MFD 0 mode Docking chosen",
                           "click 12: MFD 0 button 0 NAV", "click 6: MFD 1 label page 2", "click 2: MFD 1 switched off",
                           "click 2: MFD 1 switched on", "click 39: pump switch: READY to RETRACT"}) {
    EXPECT_NE(page.find(std::string("<td>") + said + "</td>"), std::string::npos) << said;
  }
  EXPECT_EQ(page.find("class=\"mark docking\""), std::string::npos) << "nothing docks in the demo";
  // Every expectation held: listed, and no failure marked.
  EXPECT_NE(page.find("<tr class=\"held\"><td>demo.inp:62</td><td>pump_state == READY</td><td>held</td><td>12</td>"
                      "<td>READY</td></tr>"),
            std::string::npos);
  EXPECT_EQ(page.find("class=\"mark expectation\""), std::string::npos);
}

TEST(ReportItems, ExpectationsAreListedAndEachFailureMarkedAtItsTime) {
  using namespace vxtest;
  const std::string dir = ScratchDirForCurrentTest();
  WriteText(dir + "/s.inp",
            "0.5 key 25\n1 expect pump_state == LOCKED\n0..2 sometime pump_state == DEPLOY\n"
            "1.5 expect pipe_pos > 0.5\n9 expect t > 0\n");
  ProgramResult r = RunSim({"run", ProgramDirectory() + "/flights/demo.scn", "--script", dir + "/s.inp", "--until", "2",
                            "--report", dir + "/rep", "--no-frames", "--quiet"});
  ASSERT_EQ(r.status, 3) << r.err;
  const std::string page = ReadText(dir + "/rep/report.html");
  for (const char* row : {"<tr class=\"failed\"><td>s.inp:2</td><td>pump_state == LOCKED</td><td>failed</td><td>1</td>"
                          "<td>DEPLOY</td></tr>",
                          "<tr class=\"held\"><td>s.inp:3</td><td>sometime pump_state == DEPLOY</td><td>held</td>"
                          "<td>0.52</td><td>DEPLOY</td></tr>",
                          "<tr class=\"failed\"><td>s.inp:5</td><td>t &gt; 0</td><td>not checked</td><td></td>"}) {
    EXPECT_NE(page.find(row), std::string::npos) << row;
  }
  // The two failures that were checked, marked at their times in each plot (the one never checked has no time).
  const std::string mark = "<title>1 s: Tanker-1: s.inp:2: expected pump_state == LOCKED, actual DEPLOY</title>";
  EXPECT_NE(page.find(mark), std::string::npos);
  EXPECT_NE(page.find("class=\"mark expectation\""), std::string::npos);
  EXPECT_NE(page.find("s.inp:4: expected pipe_pos &gt; 0.5"), std::string::npos);
  EXPECT_EQ(page.find("s.inp:5: expected"), std::string::npos);
}

}  // namespace
}  // namespace sim
