// The report page whatever the flight gives it: text from files made valid UTF-8 with its control
// characters shown, the scenario's whole name in the title, and a page of bounded size for a flight
// of many vessels and events, which says what it left out; fonts that are not found are said.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "sim/files/file_util.h"
#include "sim/judge/html.h"
#include "sim/report/report.h"
#include "sim/report/report_series.h"
#include "tests/fixtures/program_runner.h"

namespace vxtest {
namespace {

std::size_t CountOf(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(HtmlEscapeTest, TextBecomesValidUtf8WithMarkupEscapedAndControlsShown) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"Tanker-1", "Tanker-1"},
      {"a&b<c>\"d'", "a&amp;b&lt;c&gt;&quot;d&#39;"},
      {"caf\xC3\xA9 \xF0\x9F\x9A\x80", "caf\xC3\xA9 \xF0\x9F\x9A\x80"},          // two- and four-byte sequences kept
      {"x\xFFy", "x\xEF\xBF\xBDy"},                                              // a byte no sequence starts with
      {"cut \xC3", "cut \xEF\xBF\xBD"},                                          // a sequence cut by the end
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                  // an overlong '/'
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // a surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
      {"a\x01"
       "b\x1B[31m\x7F",
       "a\\x01b\\x1b[31m\\x7f"},
      {"tab\tand\nline", "tab\tand\nline"},
      {"\xC2\x85next", "\\u0085next"},  // a C1 control
  };
  for (const Case& c : cases) EXPECT_EQ(sim::HtmlEscape(c.in), c.out) << c.in;
  EXPECT_EQ(sim::HtmlEscape(std::string("nul\0in", 6)), "nul\\x00in");
}

#if !defined(_WIN32)
TEST(ReportBoundsTest, TheTitleHoldsTheScenariosWholeNameAsValidText) {
  const std::string dir = ScratchDirForCurrentTest();
  // Bytes a file name may hold here: a backslash, a byte that is no UTF-8, controls.
  const std::string name = "a\\b\xFF\x01\x1B.scn";
  WriteText(dir + "/" + name, ReadText(sim::ProgramDirectory() + "/flights/demo.scn"));
  ProgramResult r = RunSim({"run", dir + "/" + name, "--until", "0.1", "--report", dir + "/rep", "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string page = ReadText(dir + "/rep/report.html");
  EXPECT_NE(page.find("<title>VELTRIX flight: a\\b\xEF\xBF\xBD\\x01\\x1b.scn</title>"), std::string::npos);
  for (char raw : {'\xFF', '\x01', '\x1B'}) EXPECT_EQ(page.find(raw), std::string::npos) << int(raw);
}
#endif

TEST(ReportBoundsTest, ManyEventsGiveABoundedPageThatSaysWhatIsLeftOut) {
  const std::string dir = ScratchDirForCurrentTest();
  const std::size_t events = sim::kReportEvents + 500;
  std::string script;
  for (std::size_t i = 0; i < events; ++i) script += "0.01 thrust up " + std::string(i % 2 ? "0" : "0.5") + "\n";
  WriteText(dir + "/many.inp", script);
  ProgramResult r = RunSim({"run", sim::ProgramDirectory() + "/flights/demo.scn", "--script", dir + "/many.inp",
                            "--until", "0.1", "--report", dir + "/rep", "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string page = ReadText(dir + "/rep/report.html");
  EXPECT_EQ(CountOf(page, "<tr><td>0.01</td><td>script</td>"), sim::kReportEvents);
  // Each plot marks the events listed, no more.
  EXPECT_EQ(CountOf(page, "class=\"mark script\""), 5 * sim::kReportEvents);
  EXPECT_NE(page.find("The first " + std::to_string(sim::kReportEvents) + " of " + std::to_string(events) +
                      " events are listed and marked"),
            std::string::npos);
}

TEST(ReportBoundsTest, TheReportAloneRendersSideViewsOfThePlottedVesselsOnly) {
  const std::string dir = ScratchDirForCurrentTest();
  std::string fleet = "BEGIN_SHIPS\n";
  for (std::size_t i = 0; i < sim::kReportVessels + 2; ++i) {
    fleet += "V" + std::to_string(i) + ":VELTRIX\n  POS " + std::to_string(50 * i) + " 0 0\nEND\n";
  }
  WriteText(dir + "/fleet.scn", fleet + "END_SHIPS\n");
  const std::string last_plotted = "/V" + std::to_string(sim::kReportVessels - 1) + "-side.png";
  const std::string first_not = "/V" + std::to_string(sim::kReportVessels) + "-side.png";
  ProgramResult alone = RunSim({"run", dir + "/fleet.scn", "--until", "0.1", "--report", dir + "/rep", "--quiet"});
  ASSERT_EQ(alone.status, 0) << alone.err;
  EXPECT_TRUE(Exists(dir + "/rep" + last_plotted));
  EXPECT_FALSE(Exists(dir + "/rep" + first_not));
  EXPECT_TRUE(Exists(dir + "/rep/scene.png"));
  // --png asks for every vessel's.
  ProgramResult both = RunSim(
      {"run", dir + "/fleet.scn", "--until", "0.1", "--report", dir + "/rep2", "--png", dir + "/png", "--quiet"});
  ASSERT_EQ(both.status, 0) << both.err;
  EXPECT_TRUE(Exists(dir + "/png" + first_not));
}

#if !defined(_WIN32)
// With fontconfig finding no font, text would be painted blank without a word: a warning says so, and
// a run asked for pictures, which would show it, stops before flying.
TEST(FontsTest, NoFontFileFoundIsAWarningOrAnErrorWherePicturesWereAskedFor) {
  const std::string dir = ScratchDirForCurrentTest();
  WriteText(dir + "/empty.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
  setenv("FONTCONFIG_FILE", (dir + "/empty.conf").c_str(), 1);
  const std::string demo = sim::ProgramDirectory() + "/flights/demo.scn";
  ProgramResult plain = RunSim({"run", demo, "--until", "0.1"});
  ProgramResult pictures = RunSim({"run", demo, "--until", "0.1", "--png", dir + "/png"});
  unsetenv("FONTCONFIG_FILE");
  const std::string missing =
      "no font file found for Arial (Liberation Sans), Courier New (Liberation Mono), "
      "other faces (DejaVu Sans): text in them is painted blank";
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(plain.err.find("warning: " + missing + "\n"), std::string::npos) << plain.err;
  EXPECT_EQ(pictures.status, 1);
  EXPECT_EQ(pictures.err.find("veltrix-sim: " + missing + ", in the pictures asked for too"), 0u) << pictures.err;
  EXPECT_FALSE(Exists(dir + "/png/scene.png"));
}
#endif

}  // namespace
}  // namespace vxtest
