// The browser fixture itself, on a page of its own: what the report's test and a live page's test rely
// on it for (open, run, click, read the DOM and the console, screenshot, and failures said as such).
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

}  // namespace
}  // namespace vxtest
