// The flight report's pieces: the min/max envelope of long series, the page written from a trace, and
// a trace the report cannot plot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sim/files/file_util.h"
#include "sim/pictures/png_writer.h"
#include "sim/program/envelope.h"
#include "sim/program/report.h"
#include "tests/fixtures/test_files.h"

namespace sim {
namespace {

std::size_t CountOf(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Envelope, ThinsALongSeriesKeepingEveryPeakAndTrough) {
  std::vector<double> values(50000);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = std::sin(i * 0.001);
  values[31337] = 100;  // one-sample spikes a plain every-n-th thinning would miss
  values[4001] = -100;
  const std::vector<std::size_t> kept = EnvelopeIndices(values, 600);
  EXPECT_LE(kept.size(), 2 * 600 + 2u);
  EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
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

  for (std::size_t n : {0u, 1u, 5u, 1202u}) {
    const std::vector<std::size_t> all = EnvelopeIndices(std::vector<double>(n, 1.0), 600);
    EXPECT_EQ(all.size(), n) << "a short series is drawn whole";
  }
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = vxtest::ScratchDirForCurrentTest(); }

  // A trace of the report's columns (and one it does not read) for two vessels, `rows` rows each.
  std::string Trace(int rows, const std::string& second_name) {
    std::string text = "t,vessel,unused";
    for (const char* column : kReportColumns) {
      if (std::string(column) != "t") text += std::string(",") + column;
    }
    text += "\n";
    for (int i = 0; i < rows; ++i) {
      for (const std::string& name : {std::string("Tanker-1"), second_name}) {
        const double t = i * 0.02;
        char row[512];
        std::snprintf(row, sizeof row, "%g,%s,z,%d,%g,%g,%g,0,0,%g,%g,%g\n", t, name.c_str(), i > rows / 2 ? 1 : 0,
                      std::min(1.0, t * 0.15), 1080 - t, 0.5 * t, std::sin(t), std::sin(t * 3),
                      (name == "Tanker-1" ? 1.0 : -1.0) * std::cos(t));
        text += row;
      }
    }
    std::string path = dir_ + "/trace.csv";
    vxtest::WriteText(path, text);
    return path;
  }

  ReportInputs Inputs(const std::string& trace) {
    ReportInputs inputs;
    inputs.title = "flight <test>";
    inputs.trace_path = trace;
    inputs.summary.time = 24, inputs.summary.steps = 1200, inputs.summary.wall_seconds = 0.5;
    inputs.summary.pumps = {ReportPump{"Tanker-1", 1, 1.0, 1000, false}};
    inputs.events = {FlightEvent{1, "script", "Tanker-1", "key 25"},
                     FlightEvent{2, "recorder", "Tanker-1", "PIPE <script>alert(1)</script>"}};
    return inputs;
  }

  std::string dir_;
};

TEST_F(ReportTest, ThePageHoldsEveryPlotThinnedTheEventsAndThePicturesWithEveryTextEscaped) {
  const std::string odd = "Odd<b>&\"'";
  ReportInputs inputs = Inputs(Trace(25000, "\"" + std::string("Odd<b>&\"\"'") + "\""));
  Surface picture(4, 3);
  std::string error;
  ASSERT_TRUE(WritePng(dir_ + "/Tanker-1-cockpit.png", picture, &error)) << error;
  inputs.pictures = {dir_ + "/Tanker-1-cockpit.png"};
  std::string written;
  ASSERT_TRUE(WriteReport(dir_ + "/out", inputs, &written, &error)) << error;
  EXPECT_EQ(written, dir_ + "/out/report.html");
  const std::string page = vxtest::ReadText(written);

  for (const char* id : {"plot-pipe", "plot-pump", "plot-propellant", "plot-rotation", "plot-speed"}) {
    EXPECT_NE(page.find(std::string("id=\"") + id + "\""), std::string::npos) << id;
  }
  // A line a vessel in each plot, three for the rates: 2 x (1 + 1 + 1 + 3 + 1), each of 25000 samples thinned.
  EXPECT_EQ(CountOf(page, "<polyline class=\"series\""), 14u);
  EXPECT_EQ(CountOf(page, "data-samples=\"25000\""), 14u);
  EXPECT_EQ(CountOf(page, "data-drawn-points=\"25000\""), 0u);
  EXPECT_LT(page.size(), 4u << 20) << "a 50,000-row trace makes a page of a few hundred kB, not tens of MB";
  // Each event across every plot's time axis.
  EXPECT_EQ(CountOf(page, "class=\"mark script\""), 5u);
  EXPECT_EQ(CountOf(page, "class=\"mark recorder\""), 5u);
  // Names and texts from files never become markup.
  EXPECT_EQ(page.find("<script>alert"), std::string::npos);
  EXPECT_NE(page.find("PIPE &lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_EQ(page.find(odd), std::string::npos);
  EXPECT_NE(page.find("Odd&lt;b&gt;&amp;&quot;&#39;"), std::string::npos);
  EXPECT_NE(page.find("<title>flight &lt;test&gt;</title>"), std::string::npos);
  // The picture inside the page; nothing it needs from the network.
  EXPECT_NE(page.find("src=\"data:image/png;base64,iVBORw0KGgo"), std::string::npos);
  EXPECT_EQ(CountOf(page, "src=\""), CountOf(page, "src=\"data:"));
  EXPECT_EQ(CountOf(page, "href="), 0u);
  EXPECT_EQ(page.find("https://"), std::string::npos);
}

TEST_F(ReportTest, ATraceItCannotPlotIsAnErrorAndNoPage) {
  struct Case {
    const char* what;
    std::string from, to;  // replaced in a good trace
    const char* message;
  };
  const std::string good = vxtest::ReadText(Trace(3, "Tanker-2"));
  const Case cases[] = {
      {"missing column", ",vrot_z_deg_s", "", "trace.csv:1: the trace has no column 'vrot_z_deg_s'"},
      {"renamed column", "propellant_kg", "propellant", "trace.csv:1: the trace has no column 'propellant_kg'"},
      {"malformed value", "Tanker-2,z,0,", "Tanker-2,z,LOCKED,", "trace.csv:3: column 'pump_state' holds 'LOCKED', not a number"},
  };
  for (const Case& c : cases) {
    std::string text = good;
    const std::size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.what;
    text.replace(at, c.from.size(), c.to);
    vxtest::WriteText(dir_ + "/trace.csv", text);
    std::string written, error;
    EXPECT_FALSE(WriteReport(dir_ + "/out", Inputs(dir_ + "/trace.csv"), &written, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    EXPECT_FALSE(vxtest::Exists(dir_ + "/out/report.html")) << c.what;
  }
}

}  // namespace
}  // namespace sim
