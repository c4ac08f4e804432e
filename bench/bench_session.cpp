/*
 * Makes sessions and vessels for the benchmarks; a vessel that cannot be created ends the process
 * with the host's error on stderr, so the returned pointer is never null.
 */
#include "bench/bench_session.h"

#include <cstdio>
#include <cstdlib>

#include "tests/fixtures/linked_module.h"

namespace vxbench {

std::unique_ptr<sim::Simulation> NewSession() { return vxtest::NewLinkedSession(); }

sim::Vessel* CreateVeltrix(sim::Simulation& sim, const std::string& name) {
  std::string error;
  sim::Vessel* vessel = sim.module_host().CreateVessel(name, "VELTRIX", nullptr, &error);
  if (!vessel) {
    std::fprintf(stderr, "cannot create %s: %s\n", name.c_str(), error.c_str());
    std::exit(1);
  }
  return vessel;
}

}  // namespace vxbench
