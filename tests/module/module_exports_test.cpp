// The module boundary with the module linked in: vessel creation and destruction, the build date, the
// version and the three shared fonts.
#include <cstring>
#include <regex>

#include "host/module_support.h"
#include "module/exports.h"
#include "module/module_fonts.h"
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

class ModuleExportsTest : public HostFixture {};

TEST_F(ModuleExportsTest, InterleavedVesselsDestroyExactlyWhatTheyMade) {
  sim::Vessel* a = CreateVessel("A");
  sim::Vessel* b = CreateVessel("B");
  const void* object_a = a->iface();
  const void* object_b = b->iface();
  TrackFrees();
  Sim().DestroyVessel(a);
  EXPECT_TRUE(WasFreed(object_a));
  EXPECT_FALSE(WasFreed(object_b));
  sim::Vessel* c = CreateVessel("C");
  Craft(b).pumpState = PUMP_READY;  // b is still a whole object of its own
  EXPECT_EQ(Craft(c).pumpState, PUMP_LOCKED);
  const void* object_c = c->iface();  // may reuse a's address
  TrackFrees();
  Sim().DestroyVessel(b);
  EXPECT_TRUE(WasFreed(object_b));
  EXPECT_FALSE(WasFreed(object_c));
}

TEST_F(ModuleExportsTest, ExitWithNullIsHarmless) {
  AllocCounts before = Allocations();
  ovcExit(nullptr);
  EXPECT_EQ(Allocations().deletes, before.deletes);
}

TEST(ModuleDateTest, StableTextInTheCompilersDateForm) {
  const char* first = ModuleDate();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, ModuleDate());
  EXPECT_STREQ(first, ModuleDate());
  std::regex form("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9] [0-9]{4}");
  EXPECT_TRUE(std::regex_match(first, form)) << first;
  EXPECT_STREQ(first, __DATE__);
}

TEST(ModuleVersionTest, TheSupportLibrarysDateConvertedOnceAndKept) {
  char date[] = "Aug 30 2010";
  int expected = Date2Int(date);
  EXPECT_EQ(expected, 20100830);
  EXPECT_EQ(GetModuleVersion(), expected);
  EXPECT_EQ(GetModuleVersion(), expected);
}

TEST_F(ModuleExportsTest, InitCreatesThreeFontsAndExitDeletesEveryOne) {
  Trace().Enable(true);
  InitModule(nullptr);
  HFONT fonts[3] = {ModuleFonts[0], ModuleFonts[1], ModuleFonts[2]};
  for (HFONT font : fonts) EXPECT_TRUE(FontIsLive(font));
#if !defined(_WIN32)
  EXPECT_EQ(TraceStartingWith("CreateFontA"),
            (std::vector<std::string>{"CreateFontA(-10,0,0,0,700,0,0,0,0,0,0,0,0,\"Arial\")",
                                      "CreateFontA(-10,0,0,0,400,0,0,0,0,0,0,0,0,\"Courier New\")",
                                      "CreateFontA(-8,0,0,0,400,0,0,0,0,0,0,0,0,\"Courier New\")"}));
#endif
  ExitModule(nullptr);
  for (HFONT font : fonts) EXPECT_FALSE(FontIsLive(font));
}

#if !defined(_WIN32)
TEST_F(ModuleExportsTest, FailedFontsAreDeletedLikeTheOthers) {
  Sim().faults().font_create_fails = true;
  InitModule(nullptr);
  for (HFONT font : ModuleFonts) EXPECT_EQ(font, nullptr);
  Trace().Enable(true);
  ExitModule(nullptr);
  EXPECT_EQ(TraceStartingWith("DeleteObject").size(), 3u);
}
#endif

}  // namespace
}  // namespace vxtest
