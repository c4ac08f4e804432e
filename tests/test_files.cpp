/*
 * Gives tests emptied folders and small text file helpers, which pass no error back to the caller.
 */
#include "tests/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "sim/file_util.h"

namespace vxtest {

std::string ScratchDir(const std::string& name) {
  std::string dir = sim::ProgramDirectory() + "/test-scratch/" + name;
  std::error_code ec;
  // Asking again for the same name deletes whatever the earlier call's user left there.
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  return dir;
}

std::string ScratchDirForCurrentTest() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "unnamed";
  // Parameterised tests have slashes in their names, which would nest folders: "A/B.C/0" becomes
  // "A_B.C_0".
  for (char& c : name) {
    if (c == '/' || c == '\\') c = '_';
  }
  return ScratchDir(name);
}

std::string ReadText(const std::string& path) {
  std::string text;
  sim::ReadFile(path, &text);
  return text;
}

void WriteText(const std::string& path, const std::string& text) { sim::WriteFile(path, text); }

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace vxtest
