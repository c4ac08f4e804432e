// The real module file loaded by the host, as the program loads it.
#include <gtest/gtest.h>

#include <regex>

#include "host/module_support.h"
#include "sim/api/module_support.h"
#include "sim/session/simulation.h"
#include "tests/fixtures/binary_exports.h"
#include "tests/fixtures/gdi_import_counter.h"
#include "tests/fixtures/test_files.h"

#if !defined(_WIN32)
#include "sim/gdi/native_fonts.h"
#endif

namespace {

TEST(ModuleLoadTest, SixExportsFoundByNameAndEntryRoutineRan) {
  sim::Simulation simulation(vxtest::TestOptions());
  int attached = sim::InitLibCalls();
  std::string error;
  sim::Module* module = simulation.module_host().modules().Acquire("VELTRIX", &error);
  ASSERT_NE(module, nullptr) << error;
  EXPECT_EQ(sim::InitLibCalls(), attached + 1);
  EXPECT_NE(sim::LastAttachedModule(), nullptr);
  EXPECT_EQ(sim::LastAttachedModule(), module->instance());

  const char* date = module->exports().ModuleDate();
  EXPECT_EQ(date, module->exports().ModuleDate());
  std::regex form("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9] [0-9]{4}");
  EXPECT_TRUE(std::regex_match(date, form)) << date;
  char kept[] = "Aug 30 2010";
  EXPECT_EQ(module->exports().GetModuleVersion(), Date2Int(kept));
  EXPECT_EQ(module->exports().GetModuleVersion(), Date2Int(kept));
  module->exports().ovcExit(nullptr);
  simulation.module_host().modules().Release(module);
  EXPECT_FALSE(simulation.module_host().modules().IsLoaded("VELTRIX"));
}

TEST(ModuleLoadTest, VesselsComeAndGoInAnyOrderAndTheModuleLeavesAfterTheLast) {
#if !defined(_WIN32)
  sim::FontStats before = sim::NativeFontStats();
#endif
  {
    sim::Simulation simulation(vxtest::TestOptions());
    std::string error;
    sim::Vessel* a = simulation.module_host().CreateVessel("A", "VELTRIX", nullptr, &error);
    ASSERT_NE(a, nullptr) << error;
    sim::Vessel* b = simulation.module_host().CreateVessel("B", "VELTRIX", nullptr, &error);
    sim::Vessel* c = simulation.module_host().CreateVessel("C", "VELTRIX", nullptr, &error);
    ASSERT_NE(c, nullptr) << error;
#if !defined(_WIN32)
    EXPECT_EQ(sim::NativeFontStats().created, before.created + 3);  // once for the module, not per vessel
#endif
    simulation.module_host().DestroyVessel(b);
    EXPECT_TRUE(simulation.module_host().modules().IsLoaded("VELTRIX"));
    simulation.Step(0.1);  // the others still answer
    EXPECT_EQ(a->resources.size(), 1u);
    EXPECT_EQ(simulation.module_host().SaveVessel(*c).front().text.compare(0, 3, "POS"), 0);
    simulation.module_host().DestroyVessel(a);
    simulation.module_host().DestroyVessel(c);
    EXPECT_FALSE(simulation.module_host().modules().IsLoaded("VELTRIX"));
  }
#if !defined(_WIN32)
  // Unloading ran the exit routine: every font the module made is gone.
  EXPECT_EQ(sim::NativeFontStats().live(), before.live());
  EXPECT_EQ(sim::NativeFontStats().deleted, before.deleted + 3);
#endif
}

#if defined(_WIN32)
// The DLL draws with real GDI: its own gdi32 imports are counted. The test holds one more reference to
// the DLL, so that the host's unload leaves it mapped; the last FreeLibrary runs the exit routine.
TEST(ModuleLoadTest, UnloadingTheDllDeletesEveryFontItMade) {
  std::string path = vxtest::TestOptions().modules_dir + "/VELTRIX.dll";
  HMODULE held = LoadLibraryA(path.c_str());
  ASSERT_NE(held, nullptr);
  vxtest::GdiFontCounts counts;
  ASSERT_TRUE(vxtest::CountFontsOf(held, &counts));
  {
    sim::Simulation simulation(vxtest::TestOptions());
    std::string error;
    ASSERT_NE(simulation.module_host().CreateVessel("A", "VELTRIX", nullptr, &error), nullptr) << error;
    ASSERT_NE(simulation.module_host().CreateVessel("B", "VELTRIX", nullptr, &error), nullptr) << error;
    EXPECT_EQ(counts.creates, 3);
    simulation.module_host().DestroyAll();
    EXPECT_EQ(counts.deletes_of_created, 0);  // still loaded: our reference keeps it
  }
  FreeLibrary(held);
  EXPECT_EQ(counts.deletes_of_created, 3);
  EXPECT_TRUE(counts.created.empty());
}
#endif

TEST(ModuleLoadTest, ClassNamesNeverBecomePaths) {
  sim::Simulation simulation(vxtest::TestOptions());
  for (const char* name : {"../Modules/VELTRIX", "/tmp/VELTRIX", "Modules\\VELTRIX", "VEL TRIX", "", "a.b"}) {
    std::string error;
    EXPECT_EQ(simulation.module_host().modules().Acquire(name, &error), nullptr) << name;
    EXPECT_NE(error.find("invalid class name"), std::string::npos) << error;
  }
  std::string error;
  EXPECT_EQ(simulation.module_host().modules().Acquire("NOSUCHCLASS", &error), nullptr);
  EXPECT_NE(error.find("cannot load module"), std::string::npos) << error;
}

TEST(ModuleLoadTest, ExportsExactlyTheSixNamesUndecorated) {
  std::string path = vxtest::TestOptions().modules_dir + "/VELTRIX" + vxtest::kModuleSuffix;
  vxtest::BinaryInfo info;
  std::string error;
  ASSERT_TRUE(vxtest::ReadBinaryExports(path, &info, &error)) << error;
#if defined(_WIN32)
  EXPECT_TRUE(info.pe32_i386) << "machine or optional header is not PE32 i386";
#endif
  std::vector<std::string> expected = {"ExitModule", "GetModuleVersion", "InitModule",
                                       "ModuleDate", "ovcExit",          "ovcInit"};
  EXPECT_EQ(info.exports, expected);
}

}  // namespace
