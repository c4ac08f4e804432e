// The browser fixture itself, on pages of its own: what the report's test and a live page's test rely
// on it for (open, run, click an element or a point of a picture, type keys, read the DOM and the
// console, screenshot, and failures said as such).
#include <gtest/gtest.h>

#include <string>

#include "tests/fixtures/browser_session.h"
#include "tests/fixtures/test_files.h"

namespace vxtest {
namespace {

TEST(BrowserSession, OpensRunsClicksReadsAndTakesAScreenshot) {
  const std::string dir = ScratchDirForCurrentTest();
  BrowserSession browser(dir);
  if (!browser.available()) GTEST_SKIP() << browser.unavailable() << ": the browser fixture was NOT checked";
  ASSERT_TRUE(browser.ok()) << browser.error();
  WriteText(dir + "/page.html",
            "<!DOCTYPE html><title>fixture</title><button id=\"b\" onclick=\"this.dataset.n = Number(this.dataset.n "
            "|| 0) + 1; out.textContent = 'clicked ' + this.dataset.n\">go</button><p id=\"out\">not yet</p>"
            "<script>console.warn('said on load')</script>");
  ASSERT_TRUE(browser.Open(dir + "/page.html")) << browser.error();
  EXPECT_EQ(browser.Run("return document.title;"), "fixture");
  EXPECT_EQ(browser.Run("return [1, 'a', null];"), "[1, \"a\", null]");
  EXPECT_TRUE(browser.Click("#b")) << browser.error();
  EXPECT_TRUE(browser.Click("#b")) << browser.error();
  EXPECT_NE(browser.Dom().find("<p id=\"out\">clicked 2</p>"), std::string::npos) << browser.Dom();
  EXPECT_NE(browser.Console().find("WARNING"), std::string::npos);
  EXPECT_EQ(browser.Console(), "") << "read once";

  // Failures are said, and the session goes on after them.
  EXPECT_EQ(browser.Run("throw new Error('boom');"), "");
  EXPECT_NE(browser.error().find("boom"), std::string::npos) << browser.error();
  EXPECT_FALSE(browser.Click("#nothing-here"));
  EXPECT_NE(browser.error().find("no such element"), std::string::npos) << browser.error();

  ASSERT_TRUE(browser.Screenshot(dir + "/page.png")) << browser.error();
  EXPECT_EQ(ReadText(dir + "/page.png").compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
}

// A point of a picture shown scaled (an 800 x 600 picture in a 400 x 300 box, as the live page shows its
// cockpit smaller than its frames) is clicked and pointed at where the picture has it; keys reach what
// has the focus.
TEST(BrowserSession, ClicksAtPictureOffsetsAndTypesKeys) {
  const std::string dir = ScratchDirForCurrentTest();
  BrowserSession browser(dir);
  if (!browser.available()) GTEST_SKIP() << browser.unavailable() << ": the browser fixture was NOT checked";
  ASSERT_TRUE(browser.ok()) << browser.error();
  WriteText(dir + "/page.html",
            "<!DOCTYPE html><body style=\"margin:0\"><div id=\"pic\" style=\"width:400px;height:300px;"
            "margin:20px 0 0 50px;background:#246\"></div><input id=\"in\"><script>"
            "const at = (e) => e.offsetX + ',' + e.offsetY;"
            "pic.onclick = (e) => { pic.dataset.click = at(e); };"
            "pic.onmousemove = (e) => { pic.dataset.hover = at(e); };</script>");
  ASSERT_TRUE(browser.Open(dir + "/page.html")) << browser.error();
  EXPECT_TRUE(browser.HoverAt("#pic", 100, 500, 800, 600)) << browser.error();
  EXPECT_EQ(browser.Run("return pic.dataset.hover;"), "50,250");
  EXPECT_TRUE(browser.ClickAt("#pic", 600, 150, 800, 600)) << browser.error();
  EXPECT_EQ(browser.Run("return pic.dataset.click;"), "300,75");
  EXPECT_FALSE(browser.ClickAt("#nothing-here", 1, 1, 800, 600));

  ASSERT_TRUE(browser.Click("#in")) << browser.error();
  EXPECT_TRUE(browser.Type("p25")) << browser.error();
  EXPECT_EQ(browser.Run("return document.getElementById('in').value;"), "p25");
}

}  // namespace
}  // namespace vxtest
