// The real module file loaded by the host, as the program loads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "host/module_support.h"
#include "sim/api/host_calls.h"
#include "sim/api/module_support.h"
#include "sim/session/simulation.h"
#include "tests/fixtures/binary_exports.h"
#include "tests/fixtures/gdi_import_counter.h"
#include "tests/fixtures/test_files.h"

#include "sim/files/file_util.h"
#include "tests/fixtures/exit_probe.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>

#include "sim/gdi/native_fonts.h"
#endif

namespace {

// Checks the built module from outside: its entry and exit routines, its exports, and its lifetime
// as vessels hold it. Most tests open their own Simulation and reach the module through the host's
// module table, by Acquire and Release or by creating and destroying vessels; the probe test goes
// straight to the platform loader. The attach count and the native font counts are read through
// free functions rather than a session, so tests note them beforehand and compare differences.
// Each reference taken has to be given back, because several checks depend on the moment the last
// one goes.
TEST(ModuleLoadTest, SixExportsFoundByNameAndEntryRoutineRan) {
  sim::Simulation simulation(vxtest::TestOptions());
  int attached = sim::InitLibCalls();
  std::string error;
  sim::Module* module = simulation.module_host().modules().Acquire("VELTRIX", &error);
  ASSERT_NE(module, nullptr) << error;
  // One more than before, not exactly one: earlier tests in the same process may have attached
  // modules too.
  EXPECT_EQ(sim::InitLibCalls(), attached + 1);
  EXPECT_NE(sim::LastAttachedModule(), nullptr);
  EXPECT_EQ(sim::LastAttachedModule(), module->instance());

  const char* date = module->exports().ModuleDate();
  // Compares two pointers, not two texts: both asks must return the same storage.
  EXPECT_EQ(date, module->exports().ModuleDate());
  // The day is two characters wide, padded with a space, as in "Aug  3 2010". Only the shape is
  // checked here, not a particular day.
  std::regex form("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9] [0-9]{4}");
  EXPECT_TRUE(std::regex_match(date, form)) << date;
  char kept[] = "Aug 30 2010";
  EXPECT_EQ(module->exports().GetModuleVersion(), Date2Int(kept));
  // The second ask must give the same number as the first.
  EXPECT_EQ(module->exports().GetModuleVersion(), Date2Int(kept));
  // No vessel is passed and no check follows: the call only has to return.
  module->exports().ovcExit(nullptr);
  simulation.module_host().modules().Release(module);
  // The test held the only reference, so Release must have unloaded the module.
  EXPECT_FALSE(simulation.module_host().modules().IsLoaded("VELTRIX"));
}

// A freshly loaded module converts the support library's date on the first ask, with one host call,
// and keeps it.
TEST(ModuleLoadTest, TheVersionDateIsConvertedOnceByTheHost) {
  sim::Simulation simulation(vxtest::TestOptions());
  std::string error;
  sim::Module* module = simulation.module_host().modules().Acquire("VELTRIX", &error);
  ASSERT_NE(module, nullptr) << error;
  sim::Calls().Reset();
  // Tracing is on only around the three asks, after Acquire, so that calls made while loading are
  // not mixed in.
  sim::Calls().trace.Enable(true);
  // The number is year * 10000 + month * 100 + day: 2010, 8 and 30 give 20100830.
  for (int ask = 0; ask < 3; ++ask) EXPECT_EQ(module->exports().GetModuleVersion(), 20100830);
  sim::Calls().trace.Enable(false);
  std::vector<std::string> conversions;
  for (const std::string& entry : sim::Calls().trace.entries()) {
    if (entry.compare(0, 8, "Date2Int") == 0) conversions.push_back(entry);
  }
  // The whole list is compared, so no conversion fails just as two would. That needs a module that
  // has not yet answered, hence one not left loaded by someone else.
  EXPECT_EQ(conversions, std::vector<std::string>{"Date2Int(\"Aug 30 2010\")"});
  simulation.module_host().modules().Release(module);
}

// The entry routine keeps the module's ExitModule, and only when it has none its opcDLLExit, and calls
// the one it kept with the module's handle when the module is unloaded.
TEST(ModuleLoadTest, TheEntryRoutineCallsExitModuleElseOpcDllExitAtUnload) {
  struct Case {
    const char* file;
    int exit_module_calls, opc_exit_calls;
  };
  // With both routines present only ExitModule may run; with opcDLLExit alone, that one must.
  const Case cases[] = {{"exit_probe_both", 1, 0}, {"exit_probe_opc", 0, 1}};
  for (const Case& c : cases) {
    // The probe libraries lie beside the test program, not in the modules folder.
    const std::string path = sim::ProgramDirectory() + "/" + c.file + vxtest::kModuleSuffix;
    const int attached = sim::InitLibCalls();
#if defined(_WIN32)
    HMODULE library = LoadLibraryA(path.c_str());
    ASSERT_NE(library, nullptr) << path;
    void* set_probe = reinterpret_cast<void*>(GetProcAddress(library, "SetExitProbe"));
#else
    // RTLD_NOW resolves the symbols at once, so a missing one fails here and not at a later call.
    // RTLD_LOCAL keeps this library's names out of the lookup for libraries loaded after it.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    void* set_probe = dlsym(library, "SetExitProbe");
#endif
    ASSERT_NE(set_probe, nullptr) << path;
    EXPECT_EQ(sim::InitLibCalls(), attached + 1) << c.file;
    EXPECT_EQ(sim::LastAttachedModule(), static_cast<HINSTANCE>(library)) << c.file;
    // The probe belongs to the test, not the library: it is filled in during the unload and read
    // afterwards, when the library's own data may be gone.
    vxtest::ExitProbe probe;
    reinterpret_cast<void (*)(vxtest::ExitProbe*)>(set_probe)(&probe);
#if defined(_WIN32)
    // Gives back the reference taken above, so the exit routine runs inside this call, before the
    // counts are compared.
    FreeLibrary(library);
#else
    dlclose(library);
#endif
    EXPECT_EQ(probe.exit_module_calls, c.exit_module_calls) << c.file;
    EXPECT_EQ(probe.opc_exit_calls, c.opc_exit_calls) << c.file;
    // The library is closed by now; its handle is only compared as a value, never used.
    EXPECT_EQ(probe.handle, static_cast<HINSTANCE>(library)) << c.file;
  }
}

TEST(ModuleLoadTest, VesselsComeAndGoInAnyOrderAndTheModuleLeavesAfterTheLast) {
#if !defined(_WIN32)
  // Taken before the session opens; the checks below look at the growth since then.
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
    // The middle vessel goes first, so neither creation order nor its reverse is assumed.
    simulation.module_host().DestroyVessel(b);
    EXPECT_TRUE(simulation.module_host().modules().IsLoaded("VELTRIX"));
    simulation.Step(0.1);  // the others still answer
    EXPECT_EQ(a->resources.size(), 1u);
    // Saving c still works after b has gone; its first line is the position.
    EXPECT_EQ(simulation.module_host().SaveVessel(*c).front().text.compare(0, 3, "POS"), 0);
    simulation.module_host().DestroyVessel(a);
    simulation.module_host().DestroyVessel(c);
    // c was the last vessel of the class, so its going takes the module along.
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
  // Declared outside the inner block because it is still written to when the DLL is unloaded after
  // the session has closed.
  vxtest::GdiFontCounts counts;
  // Counting starts once the DLL is mapped and before the first vessel, so the three creations
  // expected below fall within it.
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
  // The host gave up its references in DestroyAll, so this one is the last.
  FreeLibrary(held);
  EXPECT_EQ(counts.deletes_of_created, 3);
  EXPECT_TRUE(counts.created.empty());
}
#endif

TEST(ModuleLoadTest, ClassNamesNeverBecomePaths) {
  sim::Simulation simulation(vxtest::TestOptions());
  // Parent folders, an absolute path, a backslash, a space, the empty name and a dot are all
  // refused alike.
  for (const char* name : {"../Modules/VELTRIX", "/tmp/VELTRIX", "Modules\\VELTRIX", "VEL TRIX", "", "a.b"}) {
    std::string error;
    EXPECT_EQ(simulation.module_host().modules().Acquire(name, &error), nullptr) << name;
    // The message matters: a null result alone could also mean that a file was looked for and not
    // found.
    EXPECT_NE(error.find("invalid class name"), std::string::npos) << error;
  }
}

// A class is flown by the module its Config/Vessels/CLASS.cfg names, never by a file of the class's name.
TEST(ModuleLoadTest, TheClassFileNamesTheModule) {
  const std::string data = vxtest::ScratchDir("data");
  const std::string classes = data + "/Config/Vessels/";
  std::filesystem::create_directories(classes);
  // Mixes a comment line, indentation, a lower-case key, a tab before the equals sign and a
  // trailing comment; the name read must still be VELTRIX.
  vxtest::WriteText(classes + "TANKER.cfg",
                    "; another class of the same module\nClassName = TANKER\n  module\t=  VELTRIX ; here\n");
  // Neither a commented-out line nor a longer key that begins with "Module" counts as the module
  // line.
  vxtest::WriteText(classes + "NOMODULE.cfg", "ClassName = NOMODULE\n; Module = VELTRIX\nModuleX = VELTRIX\n");
  vxtest::WriteText(classes + "PATHLIKE.cfg", "ClassName = PATHLIKE\nModule = ../Modules/VELTRIX\n");
  // The first Module line decides: the load fails on NOSUCHMODULE although the second line names a
  // module that exists.
  vxtest::WriteText(classes + "ELSEWHERE.cfg", "Module = NOSUCHMODULE\nModule = VELTRIX\n");
  std::filesystem::create_directory(classes + "FOLDER.cfg");
  sim::SimulationOptions options = vxtest::TestOptions();
  // Only the data folder moves to the scratch folder; modules still come from the usual place.
  options.data_dir = data;
  sim::Simulation simulation(options);

  std::string error;
  sim::Vessel* a = simulation.module_host().CreateVessel("A", "TANKER", nullptr, &error);
  ASSERT_NE(a, nullptr) << error;
  EXPECT_EQ(a->resources.size(), 1u);  // the craft's tank: the module flies it
  sim::Vessel* b = simulation.module_host().CreateVessel("B", "TANKER", nullptr, &error);
  ASSERT_NE(b, nullptr) << error;
  EXPECT_TRUE(simulation.module_host().modules().IsLoaded("VELTRIX"));

  struct Case {
    const char* class_name;
    std::string message;
  };
  const Case cases[] = {
      {"VELTRIX", "cannot find the module of class VELTRIX: " + classes + "VELTRIX.cfg: No such file or directory"},
      {"NOMODULE", classes + "NOMODULE.cfg: no 'Module = NAME' line: the class names no module"},
      {"PATHLIKE", classes + "PATHLIKE.cfg:2: module name '../Modules/VELTRIX' is not a plain name"},
      {"ELSEWHERE", "cannot load module " + options.modules_dir + "/NOSUCHMODULE" + vxtest::kModuleSuffix},
      {"FOLDER", classes + "FOLDER.cfg: is a directory"},
  };
  for (const Case& c : cases) {
    // Emptied each round so that an earlier message cannot satisfy this case.
    error.clear();
    EXPECT_EQ(simulation.module_host().CreateVessel("C", c.class_name, nullptr, &error), nullptr) << c.class_name;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // Just the two tankers: a failed creation leaves no vessel in the world.
  EXPECT_EQ(simulation.world().vessels().size(), 2u);
}

TEST(ModuleLoadTest, ExportsExactlyTheSixNamesUndecorated) {
  std::string path = vxtest::TestOptions().modules_dir + "/VELTRIX" + vxtest::kModuleSuffix;
  vxtest::BinaryInfo info;
  std::string error;
  ASSERT_TRUE(vxtest::ReadBinaryExports(path, &info, &error)) << error;
#if defined(_WIN32)
  EXPECT_TRUE(info.pe32_i386) << "machine or optional header is not PE32 i386";
#endif
  // Order counts in the comparison: sorted by byte value, capitals come before small letters, so
  // ovcExit and ovcInit are last.
  std::vector<std::string> expected = {"ExitModule", "GetModuleVersion", "InitModule",
                                       "ModuleDate", "ovcExit",          "ovcInit"};
  // Full equality rejects an extra export as well as a decorated name such as _ovcInit@4.
  EXPECT_EQ(info.exports, expected);
}

}  // namespace
