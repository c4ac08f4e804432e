// The program layer's own parts where a fault would hide behind a whole run: the craft's item as the
// program reads it, the command line parser called as a function, the plot's scales and thinning, HTML
// escaping, and the frame pacer against a clock of the test's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim/cli/cli.h"
#include "sim/files/file_util.h"
#include "sim/flight/craft.h"
#include "sim/flight/flight.h"
#include "sim/flight/frame_pacer.h"
#include "sim/judge/html.h"
#include "sim/report/svg_plot.h"

namespace sim {
namespace {

// The rule the rows spell out: PIPE in capitals at the very start of the line, then a whole number
// that fits an int, then a number ending at a space or the line's end. Later words are ignored.
// The position has no range check, so infinite and negative values are read as they stand.
TEST(CraftTest, ThePipeItemReadsByOneRuleAndAnythingElseLeavesTheReadingAlone) {
  struct Case {
    const char* line;
    bool read;
    int state;
    double pos;
  };
  const Case cases[] = {
      {"PIPE 1 1.0000", true, 1, 1.0},   {"PIPE 3 0.4125", true, 3, 0.4125},
      {"PIPE\t2\t0.5000", true, 2, 0.5}, {"PIPE 2 0.5000 trailing words", true, 2, 0.5},
      {"PIPE 3 inf", true, 3, HUGE_VAL}, {"PIPE 0 -0.2500", true, 0, -0.25},
      {"PIPE 7 0.0000", true, 7, 0.0},  // a state the program has no name for is still read
      {"PIPE 2", false, 0, 0},           {"PIPE", false, 0, 0},
      {"PIPE x 0.5", false, 0, 0},       {"PIPE 2 0.5x", false, 0, 0},
      {"PIPE 2.5 0.5", false, 0, 0},     {"PIPE 99999999999 0.5", false, 0, 0},  // beyond an int
      {"PIPES 1 1.0", false, 0, 0},      {"pipe 1 1.0", false, 0, 0},
      {" PIPE 1 1.0", false, 0, 0},
  };
  for (const Case& c : cases) {
    // Both fields start at -5, a value that no row expects, so a refused line that had already
    // stored its state or position would be caught.
    PumpReading reading{-5, -5};
    EXPECT_EQ(ParsePipeItem(c.line, &reading), c.read) << c.line;
    EXPECT_EQ(reading.state, c.read ? c.state : -5) << c.line;
    EXPECT_EQ(reading.pos, c.read ? c.pos : -5) << c.line;
  }
  PumpReading nan_reading;
  // NaN is not equal to itself, so it cannot stand in the table, where positions are compared with
  // EXPECT_EQ.
  EXPECT_TRUE(ParsePipeItem("PIPE 1 nan", &nan_reading));
  EXPECT_TRUE(std::isnan(nan_reading.pos));

  EXPECT_STREQ(PumpStateName(0), "LOCKED");
  EXPECT_STREQ(PumpStateName(3), "DEPLOY");
  // Numbers on both sides of the named states give "?", which matters because the parser accepts
  // states such as 7 that have no name.
  EXPECT_STREQ(PumpStateName(4), "?");
  EXPECT_STREQ(PumpStateName(-1), "?");
}

// The areas' names come from the module's own table of what each does: every kind, both displays, both
// ends of each button column, and ids that are painted or no area at all.
TEST(CraftTest, ClickAreasAreNamedByWhatTheModulesTableSaysTheyDo) {
  const std::pair<int, const char*> cases[] = {
      {1, "display 0 power"},
      {2, "display 1 power"},
      {3, "display 0 mode selection"},
      {6, "display 1 next labels"},
      {7, "display 0 button 5"},
      {12, "display 0 button 0"},
      {13, "display 0 button 11"},
      {18, "display 0 button 6"},
      {19, "display 1 button 5"},
      {30, "display 1 button 6"},
      {39, "pump switch"},
      {31, "area 31"},
      {35, "area 35"},
      {0, "area 0"},
      {40, "area 40"},
  };
  for (const auto& [id, name] : cases) EXPECT_EQ(CockpitAreaName(id), name) << id;
}

// The parser's result and its three outputs in one value, so a test can parse and check in a few
// lines.
struct Parsed {
  bool ok;
  Command command;
  RunOptions options;
  std::string error;
};

// The arguments are taken by value so that a program name can be put in front: the parser expects
// the argv layout, with the first word skipped. Parsed is value-initialized, so options not given
// show the defaults of RunOptions.
Parsed Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "veltrix-sim");
  Parsed p{};
  p.ok = ParseCommandLine(static_cast<int>(args.size()), args.data(), &p.command, &p.options, &p.error);
  return p;
}

TEST(CommandLineParserTest, ValuesLandInTheirOptionsAndBadOnesAreRefusedNamingTheOption) {
  Parsed full = Parse(
      {"run",     "a.scn",     "--script", "s.inp",  "--until=12.5", "--dt",    "0.01",     "--save", "f.scn",
       "--trace", "t.csv",     "--record", "rec",    "--png",        "png",     "--report", "rep",    "--pipe-frames",
       "pf",      "--modules", "mods",     "--data", "data",         "--quiet", "--fps",    "30",     "--flight-model",
       "0"});
  ASSERT_TRUE(full.ok) << full.error;
  EXPECT_EQ(full.command, Command::kRun);
  const RunOptions& o = full.options;
  EXPECT_EQ(o.scenario, "a.scn");
  EXPECT_EQ(o.script, "s.inp");
  EXPECT_EQ(o.until, 12.5);
  EXPECT_EQ(o.dt, 0.01);
  EXPECT_TRUE(o.dt_given);
  EXPECT_EQ(o.save, "f.scn");
  EXPECT_EQ(o.trace, "t.csv");
  EXPECT_EQ(o.record_dir, "rec");
  EXPECT_EQ(o.png_dir, "png");
  EXPECT_EQ(o.report_dir, "rep");
  EXPECT_EQ(o.pipe_frames_dir, "pf");
  EXPECT_EQ(o.modules_dir, "mods");
  EXPECT_EQ(o.data_dir, "data");
  EXPECT_TRUE(o.quiet);
  EXPECT_EQ(o.fps, 30);
  EXPECT_FALSE(o.no_frames);
  EXPECT_EQ(o.flight_model, 0);

  Parsed defaults = Parse({"run", "a.scn"});
  ASSERT_TRUE(defaults.ok) << defaults.error;
  EXPECT_EQ(defaults.options.until, 10);
  EXPECT_EQ(defaults.options.dt, 0.02);
  EXPECT_FALSE(defaults.options.dt_given);
  EXPECT_EQ(defaults.options.fps, 60);
  EXPECT_EQ(defaults.options.flight_model, 1);
  Parsed live = Parse({"live", "a.scn", "--flight-model=0"});
  ASSERT_TRUE(live.ok) << live.error;
  EXPECT_EQ(live.options.flight_model, 0);

  Parsed dashed = Parse({"run", "--until", "1", "--", "-odd.scn"});
  ASSERT_TRUE(dashed.ok) << dashed.error;
  EXPECT_EQ(dashed.options.scenario, "-odd.scn");

  struct Bad {
    std::vector<const char*> args;
    const char* names;  // what the message must name
  };
  const Bad bad[] = {
      {{"run", "a.scn", "--until", "-1"}, "--until"},
      {{"run", "a.scn", "--until", "abc"}, "--until"},
      {{"run", "a.scn", "--dt", "0"}, "--dt"},
      {{"run", "a.scn", "--dt", "nan"}, "--dt"},
      {{"run", "a.scn", "--fps", "inf"}, "--fps"},
      {{"run", "a.scn", "--save", "--quiet"}, "--save"},
      {{"run", "a.scn", "--until", "1", "--until", "2"}, "--until"},
      {{"run", "a.scn", "--frobnicate"}, "--frobnicate"},
      {{"run", "a.scn", "--flight-model", "2"}, "--flight-model needs 0 (the simple flight model) or 1"},
      {{"run", "a.scn", "--flight-model", "01"}, "--flight-model"},
      {{"run", "a.scn", "--flight-model", "0", "--flight-model", "1"}, "--flight-model is given 2 times"},
      {{"run", "a.scn", "--flight-model"}, "--flight-model needs a value"},
      {{"run"}, "SCENARIO"},
      {{"fly", "a.scn"}, "fly"},
  };
  for (const Bad& b : bad) {
    Parsed p = Parse(b.args);
    EXPECT_FALSE(p.ok) << b.names;
    EXPECT_NE(p.error.find(b.names), std::string::npos) << p.error;
  }
}

// The flight makes every vessel with the flight model of its command line.
TEST(CommandLineParserTest, TheFlightModelReachesEveryVessel) {
  struct FlightModelOf : VESSEL {
    static int Get(const VESSEL* v) {
      constexpr short VESSEL::*field = &FlightModelOf::flightmodel;
      return v->*field;
    }
  };
  const std::string docking = ProgramDirectory() + "/flights/docking.scn";
  for (const char* level : {"0", "1"}) {
    Parsed p = Parse({"run", docking.c_str(), "--quiet", "--flight-model", level});
    ASSERT_TRUE(p.ok) << p.error;
    FlightInputs inputs;
    std::string error;
    ASSERT_TRUE(ReadFlightInputs(p.options, &inputs, &error)) << error;
    Flight flight(p.options, std::move(inputs));
    ASSERT_TRUE(flight.SetUp(&error)) << error;
    ASSERT_EQ(flight.simulation().world().vessels().size(), 2u);
    for (const auto& vessel : flight.simulation().world().vessels()) {
      EXPECT_EQ(FlightModelOf::Get(vessel->iface()), std::atoi(level)) << vessel->name();
    }
  }
}

// Quotes are replaced as well as angle brackets, so the result can also stand inside an attribute
// value.
TEST(HtmlEscapeTest, EveryCharacterThatCouldBecomeMarkupIsAReference) {
  EXPECT_EQ(HtmlEscape("a<b>&\"'c"), "a&lt;b&gt;&amp;&quot;&#39;c");
  EXPECT_EQ(HtmlEscape("&amp;"), "&amp;amp;") << "escaped again, never taken as already escaped";
  EXPECT_EQ(HtmlEscape(""), "");
  EXPECT_EQ(HtmlEscape("plain Tanker-1 text"), "plain Tanker-1 text");
}

// The search resumes one character after each match, so overlapping matches are counted too: "aa"
// is found twice in "aaa".
std::size_t CountOf(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(SvgPlotTest, TicksAreRoundAndCoverTheRange) {
  struct Case {
    double low, high;
    int count;
    std::vector<double> ticks;
  };
  const Case cases[] = {
      {0, 10, 5, {0, 2, 4, 6, 8, 10}},
      {0, 24, 10, {0, 5, 10, 15, 20}},
      {-0.05, 1.05, 5, {0, 0.5, 1}},
      {1079.88, 1080.12, 5, {1079.9, 1079.95, 1080, 1080.05, 1080.1}},  // no end on a tick: rounding may go either way
      {3, 3, 5, {3}},                                                   // an empty range: one tick where it is
  };
  for (const Case& c : cases) {
    const std::vector<double> ticks = detail::Ticks(c.low, c.high, c.count);
    ASSERT_EQ(ticks.size(), c.ticks.size()) << c.low << ".." << c.high;
    for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.ticks[i], 1e-9) << c.low << ".." << c.high;
  }
}

TEST(SvgPlotTest, ALongSeriesIsThinnedAndEachPointLiesInsideThePlot) {
  Plot plot;
  plot.id = "p";
  plot.title = "Pipe <position>";
  plot.t0 = 0, plot.t1 = 100;
  PlotSeries s{"Tanker-1", {}, {}, false};
  // A sine within -1..1 with a single sample of 9 at t = 50. Thinning must keep such a peak, which
  // is why each run of samples gives two points instead of an average.
  for (int i = 0; i <= 10000; ++i) s.t.push_back(i * 0.01), s.y.push_back(i == 5000 ? 9.0 : std::sin(i * 0.01));
  plot.series.push_back(s);
  const std::string svg = PlotSvg(plot, 100);
  EXPECT_NE(svg.find("data-samples=\"10001\""), std::string::npos);
  EXPECT_NE(svg.find("data-drawn-points=\"202\""), std::string::npos) << "100 runs: two points each and both ends";
  EXPECT_NE(svg.find("Pipe &lt;position&gt;"), std::string::npos);
  // Every coordinate of the line inside the plot's frame (64..904 wide, 30..206 high).
  const std::size_t at = svg.find(" points=\"") + 9;
  const std::string points = svg.substr(at, svg.find('"', at) - at);
  double lowest_y = 1e9;
  for (std::size_t p = 0; p < points.size();) {
    double x = 0, y = 0;
    int used = 0;
    // %n stores how many characters the pair took. The extra 1 added below steps over the space
    // between pairs, and after the last pair it carries p past the end, which stops the loop.
    ASSERT_EQ(std::sscanf(points.c_str() + p, "%lf,%lf%n", &x, &y, &used), 2);
    EXPECT_GE(x, 64.0);
    EXPECT_LE(x, 904.0);
    EXPECT_GE(y, 30.0);
    EXPECT_LE(y, 206.0);
    // SVG's y axis points down, so the smallest y is the highest point drawn.
    lowest_y = std::min(lowest_y, y);
    p += static_cast<std::size_t>(used) + 1;
  }
  EXPECT_LT(lowest_y, 40.0) << "the one-sample peak reaches the top of the plot";

  Plot flat = plot;
  // With all values equal the data's range has no height, and scaling by it would divide by zero.
  // The axis must be widened around the value, which puts the line at (30 + 206) / 2 = 118.
  flat.series[0].y.assign(flat.series[0].t.size(), 1080.0);
  const std::string flat_svg = PlotSvg(flat, 100);
  EXPECT_EQ(CountOf(flat_svg, "<polyline"), 1u);
  const std::size_t flat_at = flat_svg.find(" points=\"") + 9;
  double x = 0, y = 0;
  ASSERT_EQ(std::sscanf(flat_svg.c_str() + flat_at, "%lf,%lf", &x, &y), 2);
  EXPECT_NEAR(y, (30.0 + 206.0) / 2, 1.0) << "a constant is drawn across the middle, its axis around its value";
}

// A clock that the test moves: the pacer sees only what it is told.
SampledClock::Clock::time_point fake_now;
// A plain function over a global, because the pacer is handed its clock as a function pointer. All
// pacers in the test share this time.
SampledClock::Clock::time_point FakeNow() { return fake_now; }

TEST(FramePacerTest, PaintsAtItsRateInWallTimeWhateverTheStepsAndWhenAsked) {
  using std::chrono::milliseconds;
  // Set before the pacer is made, so whatever it reads from the clock starts from a known time.
  fake_now = SampledClock::Clock::time_point() + std::chrono::hours(1);
  FramePacer pacer(50, nullptr, &FakeNow);  // a frame every 20 ms
  int due = 0;
  // 1000 steps over one wall second, 1 ms apart: 50 frames, the first at once.
  for (int i = 0; i < 1000; ++i) {
    if (pacer.Due()) ++due;
    fake_now += milliseconds(1);
  }
  // One second at a frame every 20 ms gives 50. The margin of 2 leaves room for a pacer that does
  // not read the clock at each step.
  EXPECT_NEAR(due, 50, 2);
  // Steps 100 ms apart: once the clock's sampling has slowed down to them, each one is due, and missed
  // frames are not caught up.
  int slow = 0;
  // Each step spans five frame times. A pacer that made up for missed frames would owe about 50
  // over this second, but one call can give at most one frame, so the count stays within 10.
  for (int i = 0; i < 10; ++i) {
    fake_now += milliseconds(100);
    if (pacer.Due()) ++slow;
  }
  EXPECT_GE(slow, 8);
  EXPECT_LE(slow, 10);
  // Time standing still: nothing more is due.
  int frozen = 0;
  for (int i = 0; i < 1000; ++i) frozen += pacer.Due();
  EXPECT_EQ(frozen, 0);

  // The count is compared with its value just before, as the phases above fix the number of frames
  // only within a margin. The clock has not moved since, so PaintNow is shown to ignore the rate.
  const long painted = pacer.frames();
  pacer.PaintNow();
  EXPECT_EQ(pacer.frames(), painted + 1) << "asked for, a paint comes at once";

  // A rate of 0 turns timed painting off: ten seconds pass here and no frame falls due.
  FramePacer off(0, nullptr, &FakeNow);
  for (int i = 0; i < 100; ++i) {
    fake_now += milliseconds(100);
    EXPECT_FALSE(off.Due());
  }
}

}  // namespace
}  // namespace sim
