// A host session with the module linked into the test program, and small verbs to drive it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/module.h"
#include "sim/simulation.h"
#include "tests/linked_module.h"
#include "tests/test_files.h"
#include "vessel/veltrix.h"

namespace vxtest {



class HostFixture : public ::testing::Test {
 protected:
  HostFixture();

  sim::Simulation& Sim() { return *sim_; }
  // Ends the session and starts a new one, as a new run of the host would.
  void NewSession();
  sim::CallTrace& Trace() { return sim_->trace(); }

  // A vessel of the linked class, created through the whole lifecycle; fails the test when it cannot be.
  sim::Vessel* CreateVessel(const std::string& name = "Tanker-1", const std::vector<std::string>& lines = {});
  static VELTRIX& Craft(sim::Vessel* vessel) { return *static_cast<VELTRIX*>(vessel->iface()); }

  // Trace entries whose text starts with prefix, in order.
  std::vector<std::string> TraceStartingWith(const std::string& prefix) const;

  std::unique_ptr<sim::Simulation> sim_;
};

}  // namespace vxtest
