// Files for tests: the data and modules beside the test program, and fresh scratch folders below its
// folder, on every platform.
#pragma once

#include <string>

#include "sim/simulation.h"

namespace vxtest {

// Options for a quiet session that finds data/ and Modules/ beside the test program, as the program does.
sim::SimulationOptions TestOptions();

// A fresh, empty folder for one test's files.
std::string ScratchDir(const std::string& name);
// The test's current name, made safe as a folder name: a scratch folder per test.
std::string ScratchDirForCurrentTest();

std::string ReadText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);
bool Exists(const std::string& path);

}  // namespace vxtest
