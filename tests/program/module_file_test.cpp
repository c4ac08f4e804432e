// A module file is checked before the system loader maps it: a cut-short file is refused, not crashed on.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "sim/files/file_util.h"
#include "tests/fixtures/program_runner.h"

namespace vxtest {
namespace {

#if defined(_WIN32)
const char kModuleFile[] = "VELTRIX.dll";
#else
const char kModuleFile[] = "VELTRIX.so";
#endif

TEST(ModuleFileTest, ACutShortOrForeignModuleFileExitsWithTwoAndTheReason) {
  const std::string whole = ReadText(sim::ProgramDirectory() + "/Modules/" + kModuleFile);
  ASSERT_GT(whole.size(), 40000u);
  // The same file without its section table, cut short: only its segments reach beyond the end.
  std::string no_sections = whole.substr(0, 20000);
#if !defined(_WIN32)
  no_sections[60] = no_sections[61] = 0;  // e_shnum of a 64-bit ELF header
#endif
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    const char* reason;  // empty: the module loads
  };
  const Case cases[] = {
    {"whole", [&](const std::string& path) { WriteText(path, whole); }, ""},
    {"empty", [](const std::string& path) { WriteText(path, ""); }, ": is not a "},
    {"text", [](const std::string& path) { WriteText(path, "not a module\n"); }, ": is not a "},
    {"first 100 bytes", [&](const std::string& path) { WriteText(path, whole.substr(0, 100)); }, ": is cut short"},
    {"first 20 KB", [&](const std::string& path) { WriteText(path, whole.substr(0, 20000)); }, ": is cut short"},
#if defined(_WIN32)
    {"20 KB, no sections", [&](const std::string& path) { WriteText(path, no_sections); }, ": is cut short: section"},
#else
    {"20 KB, no sections", [&](const std::string& path) { WriteText(path, no_sections); }, ": is cut short: segment"},
#endif
    {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }, ": is a directory"},
  };
  for (const Case& c : cases) {
    const std::string modules = ScratchDir("Modules");
    const std::string path = modules + "/" + kModuleFile;
    c.make(path);
    ProgramResult r = RunSim(
        {"run", sim::ProgramDirectory() + "/flights/demo.scn", "--modules", modules, "--until", "0.1", "--quiet"});
    if (!*c.reason) {
      EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
      continue;
    }
    EXPECT_EQ(r.status, 2) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(":5: cannot load module " + path + c.reason), std::string::npos) << c.what << ": " << r.err;
  }
}

}  // namespace
}  // namespace vxtest
