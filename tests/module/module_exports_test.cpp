// The module boundary with the module linked in: vessel creation and destruction, the build date, the
// version and the three shared fonts.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <regex>

#include "host/module_support.h"
#include "module/exports.h"
#include "panel/panel_fonts.h"
#include "tests/fixtures/alloc_tracker.h"
#include "tests/fixtures/host_fixture.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include "sim/gdi/native_fonts.h"
#endif

namespace vxtest {
namespace {

bool FontIsLive(HFONT font) {
#if defined(_WIN32)
  return font && GetObjectType(font) == OBJ_FONT;
#else
  return sim::IsLiveFont(font);
#endif
}

class ModuleExportsTest : public HostFixture {
 protected:
  // The fonts as they were asked for, in CreateFontA's argument order: the host's trace natively, and
  // what real GDI keeps of each font (its LOGFONT) on Windows.
  std::vector<std::string> FontsAsAsked(const HFONT (&fonts)[3]) const {
#if defined(_WIN32)
    std::vector<std::string> asked;
    for (HFONT font : fonts) {
      LOGFONTA f{};
      if (GetObjectA(font, sizeof f, &f) != sizeof f) {
        asked.push_back("no LOGFONT");
        continue;
      }
      char text[160];
      std::snprintf(text, sizeof text, "CreateFontA(%ld,%ld,%ld,%ld,%ld,%d,%d,%d,%d,%d,%d,%d,%d,\"%s\")", f.lfHeight,
                    f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight, f.lfItalic, f.lfUnderline, f.lfStrikeOut,
                    f.lfCharSet, f.lfOutPrecision, f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily, f.lfFaceName);
      asked.push_back(text);
    }
    return asked;
#else
    (void)fonts;
    return TraceStartingWith("CreateFontA");
#endif
  }
};

TEST_F(ModuleExportsTest, InterleavedVesselsDestroyExactlyWhatTheyMade) {
  sim::Vessel* a = CreateVessel("A");
  sim::Vessel* b = CreateVessel("B");
  const void* object_a = a->iface();
  const void* object_b = b->iface();
  TrackFrees();
  Sim().module_host().DestroyVessel(a);
  EXPECT_TRUE(WasFreed(object_a));
  EXPECT_FALSE(WasFreed(object_b));
  sim::Vessel* c = CreateVessel("C");
  Craft(b).pump.state = PUMP_READY;  // b is still a whole object of its own
  EXPECT_EQ(Craft(c).pump.state, PUMP_LOCKED);
  const void* object_c = c->iface();  // may reuse a's address
  TrackFrees();
  Sim().module_host().DestroyVessel(b);
  EXPECT_TRUE(WasFreed(object_b));
  EXPECT_FALSE(WasFreed(object_c));
}

// A null vessel is nobody's: nothing is freed, the host hears nothing, the other vessels and the fonts
// stay as they are.
TEST_F(ModuleExportsTest, ExitWithNullLeavesEverythingAsItWas) {
  sim::Vessel* a = CreateVessel("A");
  sim::Vessel* b = CreateVessel("B");
  const void* object_a = a->iface();
  const void* object_b = b->iface();
  const HFONT font = ModuleFonts[FONT_LABELS];
  ASSERT_TRUE(FontIsLive(font));
  TrackFrees();
  Trace().Enable(true);
  const AllocCounts before = Allocations();
  ovcExit(nullptr);
  EXPECT_EQ(Allocations().deletes, before.deletes);
  EXPECT_FALSE(WasFreed(object_a));
  EXPECT_FALSE(WasFreed(object_b));
  EXPECT_TRUE(Trace().entries().empty());
  EXPECT_TRUE(FontIsLive(font));
  Craft(a).pump.state = PUMP_READY;  // still whole objects
  Craft(b).pump.state = PUMP_DEPLOY;
  Sim().module_host().DestroyVessel(a);
  EXPECT_TRUE(WasFreed(object_a));
  EXPECT_FALSE(WasFreed(object_b));
}

TEST(ModuleDateTest, StableTextInTheCompilersDateForm) {
  const char* first = ModuleDate();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, ModuleDate());
  EXPECT_STREQ(first, ModuleDate());
  std::regex form("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9] [0-9]{4}");
  ASSERT_TRUE(std::regex_match(first, form)) << first;
  // A real day, and not one after today: the module was built before it runs. (Compared with this
  // file's own __DATE__ it would fail for a build that crosses midnight or leaves one file unbuilt.)
  char text[16];
  std::snprintf(text, sizeof text, "%s", first);
  const int date = Date2Int(text), year = date / 10000, month = date / 100 % 100, day = date % 100;
  std::tm calendar{};
  calendar.tm_year = year - 1900;
  calendar.tm_mon = month - 1;
  calendar.tm_mday = day;
  calendar.tm_hour = 12;
  std::tm normalised = calendar;
  ASSERT_NE(std::mktime(&normalised), static_cast<std::time_t>(-1)) << first;
  EXPECT_EQ(normalised.tm_mday, day) << first << " is no day of its month";
  const std::time_t now = std::time(nullptr);
  const std::tm* today = std::localtime(&now);
  ASSERT_NE(today, nullptr);
  const int today_date = (today->tm_year + 1900) * 10000 + (today->tm_mon + 1) * 100 + today->tm_mday;
  EXPECT_LE(date, today_date) << first;
  EXPECT_GE(year, 2024) << first;  // no date kept from another library's build
}

// Once converted (by this call or an earlier one in this program), the date is kept: later asks make
// no host call. The first ask of a freshly loaded module converting exactly once is in module_load_test.
TEST_F(ModuleExportsTest, TheSupportLibrarysDateConvertedOnceAndKept) {
  char date[] = "Aug 30 2010";
  int expected = Date2Int(date);
  EXPECT_EQ(expected, 20100830);
  EXPECT_EQ(GetModuleVersion(), expected);
  Trace().Enable(true);
  EXPECT_EQ(GetModuleVersion(), expected);
  EXPECT_EQ(GetModuleVersion(), expected);
  EXPECT_TRUE(TraceStartingWith("Date2Int").empty());
}

TEST_F(ModuleExportsTest, InitCreatesThreeFontsAndExitDeletesEveryOne) {
  Trace().Enable(true);
  InitModule(nullptr);
  HFONT fonts[3] = {ModuleFonts[0], ModuleFonts[1], ModuleFonts[2]};
  for (HFONT font : fonts) EXPECT_TRUE(FontIsLive(font));
  EXPECT_EQ(FontsAsAsked(fonts),
            (std::vector<std::string>{"CreateFontA(-10,0,0,0,700,0,0,0,0,0,0,0,0,\"Arial\")",
                                      "CreateFontA(-10,0,0,0,400,0,0,0,0,0,0,0,0,\"Courier New\")",
                                      "CreateFontA(-8,0,0,0,400,0,0,0,0,0,0,0,0,\"Courier New\")"}));
  ExitModule(nullptr);
  for (HFONT font : fonts) EXPECT_FALSE(FontIsLive(font));
}

#if !defined(_WIN32)
TEST_F(ModuleExportsTest, FailedFontsAreDeletedLikeTheOthers) {
  Faults().Fail(sim::HostCall::CreateFontA);
  InitModule(nullptr);
  for (HFONT font : ModuleFonts) EXPECT_EQ(font, nullptr);
  Trace().Enable(true);
  ExitModule(nullptr);
  EXPECT_EQ(TraceStartingWith("DeleteObject").size(), 3u);
}
#endif

}  // namespace
}  // namespace vxtest
