// The flight report's pieces: the min/max envelope of long series, the page written from a trace, and
// a trace the report cannot plot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sim/files/file_util.h"
#include "sim/pictures/png_writer.h"
#include "sim/report/envelope.h"
#include "sim/report/report.h"
#include "tests/fixtures/test_files.h"

namespace sim {
namespace {

// The search resumes one character after each hit, so overlapping matches count too.
std::size_t CountOf(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The sine stays within 1 of zero, so the two spikes are the only samples that can set the range
// to -100 and 100.
TEST(Envelope, ThinsALongSeriesKeepingEveryPeakAndTrough) {
  std::vector<double> values(50000);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = std::sin(i * 0.001);
  values[31337] = 100;  // one-sample spikes a plain every-n-th thinning would miss
  values[4001] = -100;
  const std::vector<std::size_t> kept = EnvelopeIndices(values, 600);
  // Room for a lowest and a highest index in each of 600 runs, plus the first and last sample:
  // 1202 in all.
  EXPECT_LE(kept.size(), 2 * 600 + 2u);
  EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
  // Equal neighbours are enough to look for, because the order checked above puts duplicates side
  // by side.
  EXPECT_EQ(std::adjacent_find(kept.begin(), kept.end()), kept.end()) << "an index kept twice";
  EXPECT_EQ(kept.front(), 0u);
  EXPECT_EQ(kept.back(), values.size() - 1);
  EXPECT_NE(std::find(kept.begin(), kept.end(), 31337u), kept.end());
  EXPECT_NE(std::find(kept.begin(), kept.end(), 4001u), kept.end());
  // Each run's extremes: the kept values span the same range as the whole run did.
  double lowest = 0, highest = 0;
  for (std::size_t i : kept) lowest = std::min(lowest, values[i]), highest = std::max(highest, values[i]);
  EXPECT_EQ(lowest, -100);
  EXPECT_EQ(highest, 100);

  // 1202 is exactly the bound checked above, so it must still come back whole; 0 checks that an
  // empty series gives no indices.
  for (std::size_t n : {0u, 1u, 5u, 1202u}) {
    const std::vector<std::size_t> all = EnvelopeIndices(std::vector<double>(n, 1.0), 600);
    EXPECT_EQ(all.size(), n) << "a short series is drawn whole";
  }
}

TEST(SeriesEnvelope, ThinsAsItCollectsInBoundedRoomKeepingPeaksEndsAndGaps) {
  SeriesEnvelope envelope(600);
  // At 0.02 s a sample this is nearly 5000 s of flight, added one sample at a time, as the
  // collector never sees the whole series.
  const std::size_t n = 250000;
  for (std::size_t i = 0; i < n; ++i) {
    double y = std::sin(i * 0.0001);
    if (i == 31337) y = 100;  // one-sample spikes a plain every-n-th thinning would miss
    if (i == 4001) y = -100;
    if (i == 200000) y = HUGE_VAL;  // the module may hold an infinite pipe position
    envelope.Add(i * 0.02, y);
  }
  const std::vector<std::pair<double, double>> points = envelope.Points();
  EXPECT_EQ(envelope.samples(), n);
  EXPECT_LE(points.size(), 2 * 600 + 4u) << "bounded whatever the length";
  // The lower bound catches thinning that goes too far, which the upper bound alone would let
  // pass.
  EXPECT_GT(points.size(), 600u);
  EXPECT_TRUE(
      std::is_sorted(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; }));
  EXPECT_EQ(points.front(), std::make_pair(0.0, std::sin(0.0)));
  // Exact equality holds because the time is computed by the same expression as in the loop, with
  // i = n - 1.
  EXPECT_EQ(points.back().first, (n - 1) * 0.02);
  double lowest = 0, highest = 0;
  int gaps = 0;
  for (const auto& [t, y] : points) {
    // The infinite sample must come back as NaN at its own time, 4000 s. Were it passed on as
    // infinity, it would become the highest value and fail the check for 100.
    if (std::isnan(y)) {
      ++gaps;
      EXPECT_NEAR(t, 200000 * 0.02, 1e-9) << "the gap where the value was";
      continue;
    }
    lowest = std::min(lowest, y), highest = std::max(highest, y);
  }
  EXPECT_EQ(lowest, -100);
  EXPECT_EQ(highest, 100);
  EXPECT_EQ(gaps, 1);

  // A short series is kept whole.
  SeriesEnvelope short_one(600);
  for (int i = 0; i < 1000; ++i) short_one.Add(i, i % 7);
  EXPECT_EQ(short_one.Points().size(), 1000u);
}

// Each test gets a fresh fixture, so the series starts empty. Collect fills it before WriteReport
// reads it through the pointer that Inputs hands out.
class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = vxtest::ScratchDirForCurrentTest(); }

  // Two vessels' series, `rows` rows each.
  void Collect(int rows, const std::string& second_name, double pipe_pos_at_half = NAN) {
    // The order of the names matters: Add is told the vessel by its index v, and the rows carry no
    // name.
    series_.Begin({"Tanker-1", second_name}, 0);
    for (int i = 0; i < rows; ++i) {
      const double t = i * 0.02;
      for (std::size_t v = 0; v < 2; ++v) {
        TraceRow row;
        // The state changes one row after the middle: with 200 rows, rows 0 to 100 hold 0 and rows
        // 101 to 199 hold 1.
        row.pump_state = i > rows / 2 ? 1 : 0;
        // NAN as the default means no override, and it needs isnan because NaN compares unequal
        // even to itself. Otherwise the pipe moves out at 0.15 a second and stops at 1, reached
        // after about 6.7 s.
        row.pipe_pos = i == rows / 2 && !std::isnan(pipe_pos_at_half) ? pipe_pos_at_half : std::min(1.0, t * 0.15);
        row.propellant_kg = 1080 - t;
        row.vel = {0.5 * t, 0, 0};
        // The z rate has opposite signs for the two vessels, so their lines differ there.
        row.vrot_deg_s = {std::sin(t), std::sin(t * 3), (v == 0 ? 1.0 : -1.0) * std::cos(t)};
        series_.Add(t, v, row);
      }
    }
  }

  ReportInputs Inputs() {
    ReportInputs inputs;
    inputs.title = "flight <test>";
    // Only the address is handed over, so the inputs must not outlive the fixture.
    inputs.series = &series_;
    // These totals are fixed and do not follow the number of rows given to Collect.
    inputs.summary.time = 24, inputs.summary.steps = 1200, inputs.summary.wall_seconds = 0.5;
    inputs.summary.pumps = {ReportPump{"Tanker-1", 1, 1.0, 1000, false}};
    // Both events, at 1 s and 2 s, lie inside even the 200-row series, which ends at 3.98 s.
    inputs.events = {FlightEvent{1, "script", "Tanker-1", "key 25"},
                     FlightEvent{2, "recorder", "Tanker-1", "PIPE <script>alert(1)</script>"}};
    return inputs;
  }

  std::string dir_;
  ReportSeries series_;
};

TEST_F(ReportTest, ThePageHoldsEveryPlotThinnedTheEventsAndThePicturesWithEveryTextEscaped) {
  // Holds all five characters that the page must escape: both angle brackets, the ampersand and
  // both kinds of quote.
  const std::string odd = "Odd<b>&\"'";
  Collect(25000, odd);
  ReportInputs inputs = Inputs();
  Surface surface(4, 3);
  Picture picture;
  picture.kind = PictureKind::kCockpit, picture.vessel = "Tanker-1", picture.file_name = "Tanker-1-cockpit.png";
  std::string error;
  ASSERT_TRUE(EncodePng(surface, &picture.png, &error)) << error;
  inputs.pictures = {picture};
  std::string written;
  ASSERT_TRUE(WriteReport(dir_ + "/out", inputs, &written, &error)) << error;
  EXPECT_EQ(written, dir_ + "/out/report.html");
  const std::string page = vxtest::ReadText(written);

  for (const char* id : {"plot-pipe", "plot-pump", "plot-propellant", "plot-rotation", "plot-speed"}) {
    EXPECT_NE(page.find(std::string("id=\"") + id + "\""), std::string::npos) << id;
  }
  // A line a vessel in each plot, three for the rates: 2 x (1 + 1 + 1 + 3 + 1), each of 25000 samples thinned.
  EXPECT_EQ(CountOf(page, "<polyline class=\"series\""), 14u);
  // A line drawn with all its 25000 samples would show that count here, so zero hits means that no
  // line escaped thinning.
  EXPECT_EQ(CountOf(page, "data-drawn-points=\"25000\""), 0u);
  EXPECT_LT(page.size(), 4u << 20) << "a 50,000-row flight makes a page of a few hundred kB, not tens of MB";
  // Each event across every plot's time axis.
  EXPECT_EQ(CountOf(page, "class=\"mark script\""), 5u);
  EXPECT_EQ(CountOf(page, "class=\"mark recorder\""), 5u);
  // Names and texts from files never become markup.
  EXPECT_EQ(page.find("<script>alert"), std::string::npos);
  EXPECT_NE(page.find("PIPE &lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  // Absence alone would also pass if the name were dropped, so the next check looks for its
  // escaped form.
  EXPECT_EQ(page.find(odd), std::string::npos);
  EXPECT_NE(page.find("Odd&lt;b&gt;&amp;&quot;&#39;"), std::string::npos);
  EXPECT_NE(page.find("<title>flight &lt;test&gt;</title>"), std::string::npos);
  // The picture inside the page, named by what it is; nothing it needs from the network.
  EXPECT_NE(page.find("alt=\"Tanker-1 cockpit\" src=\"data:image/png;base64,iVBORw0KGgo"), std::string::npos);
  // The counts are equal only if every src carries its data inline.
  EXPECT_EQ(CountOf(page, "src=\""), CountOf(page, "src=\"data:"));
  EXPECT_EQ(CountOf(page, "href="), 0u);
  EXPECT_EQ(page.find("https://"), std::string::npos);
}

TEST_F(ReportTest, AValueThatIsNotFiniteIsAGapInItsLineNotAnError) {
  // With 200 rows the infinite value lands in row 100, at t = 2, for both vessels.
  Collect(200, "Tanker-2", HUGE_VAL);
  std::string written, error;
  ASSERT_TRUE(WriteReport(dir_ + "/out", Inputs(), &written, &error)) << error;
  const std::string page = vxtest::ReadText(written);
  const std::size_t pipe = page.find("id=\"plot-pipe\""), pump = page.find("id=\"plot-pump\"");
  // The slice below relies on this order: with the plots the other way round, the unsigned pump -
  // pipe would wrap and take in the rest of the page.
  ASSERT_LT(pipe, pump);
  const std::string pipe_plot = page.substr(pipe, pump - pipe);
  EXPECT_NE(pipe_plot.find("gaps where a value is not a finite number"), std::string::npos);
  // Rows 0 to 99 and rows 101 to 199 make two pieces for each of the two vessels.
  EXPECT_EQ(CountOf(pipe_plot, "<polyline class=\"series\""), 4u) << "each vessel's line broken in two";
  // An infinity printed as a coordinate would show up as this text.
  EXPECT_EQ(pipe_plot.find("inf"), std::string::npos);
  EXPECT_EQ(page.substr(pump).find("gaps where"), std::string::npos) << "only the plot with the gap says so";
}

}  // namespace
}  // namespace sim
