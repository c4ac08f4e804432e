// The flight report as a reader meets it: the demo flown with --report, the page opened from disk in
// headless Chromium, and what the browser made of it asked of the browser itself (the page has no
// script of its own).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/files/file_util.h"
#include "tests/fixtures/browser_session.h"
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

// Lines of text, one an element, each as the page script returned it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; !text.empty() && (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

TEST(ReportInBrowser, EveryPlotDrawsWithDataEveryPictureLoadsAndTheConsoleStaysQuiet) {
  const std::string dir = ScratchDirForCurrentTest();
  BrowserSession browser(ScratchDir("browser"));
  if (!browser.available()) GTEST_SKIP() << browser.unavailable() << ": the report was NOT checked in a browser";
  ASSERT_TRUE(browser.ok()) << browser.error();
  const std::string flights = sim::ProgramDirectory() + "/flights";
  // The demo's script, its mid-flight save moved into this test's folder.
  std::string script = ReadText(flights + "/demo.inp");
  const std::size_t save = script.find(" save midflight.scn");
  ASSERT_NE(save, std::string::npos);
  script.replace(save, 19, " save " + dir + "/midflight.scn");
  WriteText(dir + "/demo.inp", script);
  ProgramResult run = RunSim({"run", flights + "/demo.scn", "--script", dir + "/demo.inp", "--until", "24", "--report",
                              dir + "/report", "--pipe-frames", dir + "/frames", "--quiet"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = dir + "/report/report.html";
  ASSERT_TRUE(Exists(page));
  EXPECT_EQ(ReadText(page).find("<script"), std::string::npos) << "the report carries a script";

  ASSERT_TRUE(browser.Open(page)) << browser.error();
  // Each plot has lines, and every line has length on the page once laid out.
  const std::vector<std::string> plots = Lines(browser.Run(R"(
    return Array.from(document.querySelectorAll('svg.plot')).map(function (svg) {
      var lengths = Array.from(svg.querySelectorAll('polyline.series')).map(function (l) { return l.getTotalLength(); });
      return svg.id + ': ' + lengths.length + ' lines, ' +
             (lengths.length > 0 && lengths.every(function (n) { return n > 0; }) ? 'drawn' : 'NOT drawn');
    }).join('\n');)"));
  ASSERT_EQ(plots.size(), 5u) << browser.error();
  for (const std::string& plot : plots) EXPECT_NE(plot.find(" lines, drawn"), std::string::npos) << plot;
  // Each picture decoded: a PNG the browser could not read has no natural width.
  const std::vector<std::string> images = Lines(browser.Run(R"(
    return Array.from(document.images).map(function (img) {
      return (img.complete && img.naturalWidth > 0 ? 'loaded ' : 'NOT loaded ') + img.alt;
    }).join('\n');)"));
  // Cockpit, scene, side view and click areas, then the pipe's frames (the demo deploys and stows it).
  EXPECT_GE(images.size(), 4u + 10u) << browser.error();
  EXPECT_LE(images.size(), 4u + 24u);
  for (const std::string& image : images) EXPECT_EQ(image.rfind("loaded ", 0), 0u) << image;
  EXPECT_EQ(browser.Console(), "") << "the page wrote to the console or had errors";

  const std::string dom = browser.Dom();
  EXPECT_GE(CountOf(dom, "<figure class=\"frame\">"), 10u);
  // Every line has points: no plot is drawn empty.
  const std::vector<std::string> lines = Tags(dom, "<polyline class=\"series\"");
  EXPECT_GE(lines.size(), 7u);
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("data-samples=\"0\""), std::string::npos) << line;
    EXPECT_EQ(line.find("data-drawn-points=\"1\""), std::string::npos) << line;
  }
  // The script's and the recorder's events are on the time axis.
  EXPECT_GE(CountOf(dom, "class=\"mark script\""), 5u);
  EXPECT_GE(CountOf(dom, "class=\"mark recorder\""), 5u);
  // What a person would see, kept with the scratch folder when the test fails.
  EXPECT_TRUE(browser.Screenshot(dir + "/report.png")) << browser.error();
}

}  // namespace
}  // namespace vxtest
