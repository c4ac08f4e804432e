// Files for tests: fresh scratch folders below the test program's folder, on every platform.
#pragma once

#include <string>

#include "tests/session_options.h"

namespace vxtest {


// A fresh, empty folder for one test's files.
std::string ScratchDir(const std::string& name);
// The test's current name, made safe as a folder name: a scratch folder per test.
std::string ScratchDirForCurrentTest();

std::string ReadText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);
bool Exists(const std::string& path);

}  // namespace vxtest
