// The physics step allocates nothing once warm, whatever happens in it: thrust, tanks running dry,
// docked pairs, a docking.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "sim/files/host_items.h"
#include "sim/world/fleet.h"
#include "sim/world/matrix.h"
#include "sim/world/physics.h"
#include "sim/world/thruster_groups.h"
#include "tests/fixtures/alloc_tracker.h"
#include "tests/fixtures/cluster_vessel.h"

namespace {

TEST(PhysicsAllocation, StepAllocatesNothingOnceWarm) {
  sim::SimulationOptions options;
  options.quiet = true;
  sim::Simulation simulation(options);
  sim::Fleet fleet;
  const std::vector<std::unique_ptr<sim::Vessel>>& vessels = fleet.vessels();
  for (int i = 0; i < 200; ++i) {
    fleet.Add(vxtest::MakeClusterVessel("V" + std::to_string(i)));
    sim::Vessel& v = *vessels.back();
    v.mutable_state().pos = {10.0 * i, 0, 0};
    v.resources[0]->mass = 0.05 * i;  // some run dry during the steps below
    sim::SetGroupLevel(v, static_cast<THGROUP_TYPE>(3 + i % 12), 1.0);
  }
  // A pair as a scenario loads it, and a pair 5 cm short of docking, closing at 1 m/s.
  for (int k : {0, 2}) {
    sim::Vessel& a = *vessels[static_cast<std::size_t>(k)];
    sim::Vessel& b = *vessels[static_cast<std::size_t>(k) + 1];
    vxtest::CutThrusters(a);
    vxtest::CutThrusters(b);
    b.mutable_state().rot = sim::RotationAbout({0, 3.14159265358979323846, 0});
    b.mutable_state().pos = a.mutable_state().pos + sim::Vec3{0, 0, -3.6 - 0.05 - 0.3 * k};
    b.mutable_state().vel = {0, 0, 1};
  }
  vessels[0]->set_docked_to(vessels[1].get());
  vessels[1]->set_docked_to(vessels[0].get());
  sim::Physics physics;
  physics.Step(fleet, 0.02);  // sizes the docking buffer

  vxtest::AllocCounts before = vxtest::Allocations();
  for (int i = 0; i < 100; ++i) physics.Step(fleet, 0.02);
  vxtest::AllocCounts after = vxtest::Allocations();
  ASSERT_EQ(vessels[2]->docked_to(), vessels[3].get());  // the docking happened in the window

  // Where the host library has an operator new of its own (a DLL with a static C++ runtime), the
  // counter cannot see its allocations and the zero above proves nothing.
  simulation.warnings().Warn("x");
  if (vxtest::Allocations().news == after.news) GTEST_SKIP() << "host allocations are not visible here";
  EXPECT_EQ(after.news, before.news);
}

}  // namespace
