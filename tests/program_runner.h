// Runs the real veltrix-sim, beside this test program, and captures what it says.
#pragma once

#include <string>
#include <vector>

#include "tests/test_files.h"

namespace vxtest {

struct ProgramResult {
  int status = -1;
  std::string out;
  std::string err;
};

ProgramResult RunSim(const std::vector<std::string>& args);


}  // namespace vxtest
