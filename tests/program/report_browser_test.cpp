// The flight report as a reader meets it: the demo flown with --report, the page opened from disk in
// headless Chromium, and its DOM read after its scripts ran.
#include <gtest/gtest.h>

#include <string>

#include "sim/files/file_util.h"
#include "tests/fixtures/headless_browser.h"
#include "tests/fixtures/program_runner.h"

namespace vxtest {
namespace {

std::size_t CountOf(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The opening tags of every element whose tag starts with `open`, e.g. "<svg class=\"plot\"".
std::vector<std::string> Tags(const std::string& dom, const std::string& open) {
  std::vector<std::string> tags;
  for (std::size_t at = dom.find(open); at != std::string::npos; at = dom.find(open, at + 1)) {
    tags.push_back(dom.substr(at, dom.find('>', at) - at));
  }
  return tags;
}

TEST(ReportInBrowser, EveryPlotDrawsWithDataEveryPictureLoadsAndTheConsoleStaysQuiet) {
  const std::string browser = FindChromium();
  if (browser.empty()) {
    GTEST_SKIP() << "no headless Chromium here (set VELTRIX_CHROMIUM or put chromium on PATH; under Wine "
                    "there is none): the report was NOT checked in a browser";
  }
  const std::string dir = ScratchDirForCurrentTest();
  const std::string flights = sim::ProgramDirectory() + "/flights";
  // The demo's script, its mid-flight save moved into this test's folder.
  std::string script = ReadText(flights + "/demo.inp");
  const std::size_t save = script.find(" save midflight.scn");
  ASSERT_NE(save, std::string::npos);
  script.replace(save, 19, " save " + dir + "/midflight.scn");
  WriteText(dir + "/demo.inp", script);
  ProgramResult run = RunSim({"run", flights + "/demo.scn", "--script", dir + "/demo.inp", "--until", "24",
                              "--report", dir + "/report", "--pipe-frames", dir + "/frames", "--quiet"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = dir + "/report/report.html";
  ASSERT_TRUE(Exists(page));

  const BrowsedPage seen = OpenInHeadlessChromium(browser, page, dir);
  ASSERT_TRUE(seen.ran) << seen.log;
  ASSERT_NE(seen.dom.find("data-checked=\"yes\""), std::string::npos) << "the page's script did not run:\n"
                                                                      << seen.dom.substr(0, 2000);
  EXPECT_EQ(seen.dom.find("data-errors="), std::string::npos) << "script errors on the page";
  EXPECT_EQ(seen.console, "") << "the page wrote to the console";

  const std::vector<std::string> plots = Tags(seen.dom, "<svg class=\"plot\"");
  EXPECT_EQ(plots.size(), 5u);
  for (const std::string& plot : plots) EXPECT_NE(plot.find("data-drawn=\"yes\""), std::string::npos) << plot;
  // Every line has points: no plot is drawn empty.
  const std::vector<std::string> lines = Tags(seen.dom, "<polyline class=\"series\"");
  EXPECT_GE(lines.size(), 7u);
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("data-samples=\"0\""), std::string::npos) << line;
    EXPECT_EQ(line.find("data-drawn-points=\"1\""), std::string::npos) << line;
  }
  // The script's and the recorder's events are on the time axis.
  EXPECT_GE(CountOf(seen.dom, "class=\"mark script\""), 5u);
  EXPECT_GE(CountOf(seen.dom, "class=\"mark recorder\""), 5u);

  // Cockpit, scene, side view and click areas, then the pipe's frames (the demo deploys and stows it).
  const std::vector<std::string> images = Tags(seen.dom, "<img ");
  EXPECT_GE(images.size(), 4u + 10u);
  EXPECT_LE(images.size(), 4u + 24u);
  EXPECT_GE(CountOf(seen.dom, "<figure class=\"frame\">"), 10u);
  for (const std::string& img : images) {
    EXPECT_NE(img.find("data-loaded=\"yes\""), std::string::npos) << img.substr(0, 200);
  }
}

}  // namespace
}  // namespace vxtest
