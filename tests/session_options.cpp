/*
 * Builds both folder paths from the program's directory, and leaves the options not set here at
 * their defaults.
 */
#include "tests/session_options.h"

#include "sim/file_util.h"

namespace vxtest {

sim::SimulationOptions TestOptions() {
  sim::SimulationOptions options;
  std::string here = sim::ProgramDirectory();
  options.data_dir = here + "/data";
  options.modules_dir = here + "/Modules";
  options.quiet = true;
  return options;
}

}  // namespace vxtest
