#include "bench/bench_session.h"

#include <cstdio>
#include <cstdlib>

#include "module/exports.h"
#include "sim/file_util.h"

namespace vxbench {

std::unique_ptr<sim::Simulation> NewSession() {
  sim::SimulationOptions options;
  std::string here = sim::ProgramDirectory();
  options.data_dir = here + "/data";
  options.modules_dir = here + "/Modules";
  options.quiet = true;
  auto sim = std::make_unique<sim::Simulation>(options);
  sim::ModuleExports e;
  e.InitModule = &InitModule;
  e.ExitModule = &ExitModule;
  e.ModuleDate = &ModuleDate;
  e.GetModuleVersion = &GetModuleVersion;
  e.ovcInit = &ovcInit;
  e.ovcExit = &ovcExit;
  sim->modules().AddLinked("VELTRIX", e);
  return sim;
}

sim::Vessel* CreateVeltrix(sim::Simulation& sim, const std::string& name) {
  std::string error;
  sim::Vessel* vessel = sim.CreateVessel(name, "VELTRIX", nullptr, &error);
  if (!vessel) {
    std::fprintf(stderr, "cannot create %s: %s\n", name.c_str(), error.c_str());
    std::exit(1);
  }
  return vessel;
}

}  // namespace vxbench
