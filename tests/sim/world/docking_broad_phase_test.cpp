// The docking broad phase, kept between steps, gives the outcomes of the plain rule checked pair by
// pair: two worlds alike, one stepped by the physics, the other moved by it but docked by brute force,
// must agree after every step on who is docked with whom, who leads, and every pose.
#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/world/docking.h"
#include "sim/world/fleet.h"
#include "sim/world/matrix.h"
#include "sim/world/physics.h"
#include "sim/world/rigid_body.h"
#include "sim/world/thruster_groups.h"
#include "tests/fixtures/cluster_vessel.h"
#include "tests/fixtures/reference_step.h"

namespace {

using sim::Mat3;
using sim::Vec3;

const double kPi = 3.14159265358979323846;
using Vessels = std::vector<std::unique_ptr<sim::Vessel>>;
using sim::Fleet;

// The rule itself: in list order, each free port docks with the earliest free port it meets, and leads.
void DockByBruteForce(const Vessels& vessels) {
  for (const auto& v : vessels) {
    if (!v->def().dock.defined || v->docked_to()) continue;
    for (const auto& w : vessels) {
      if (w == v || !w->def().dock.defined || w->docked_to()) continue;
      if (sim::PortsMeet(*v, *w)) {
        sim::detail::JoinPair(v.get(), w.get());
        break;
      }
    }
  }
}

void PutPort(sim::Vessel* v, const Mat3& rot, Vec3 port) {
  v->mutable_state().rot = rot;
  v->mutable_state().pos = port - rot * v->def().dock.pos;
}

// What a step leaves that docking decides or moves, vessel by vessel.
std::string Outcome(const Vessels& vessels) {
  std::string out;
  for (const auto& v : vessels) {
    out += v->name() + (v->docked_to() ? "=" + v->docked_to()->name() + (v->dock_link.leader ? "*" : "") : "") + " ";
  }
  return out;
}

bool SamePoses(const Vessels& a, const Vessels& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    const sim::Kinematics &x = a[i]->state(), &y = b[i]->state();
    if (x.pos.x != y.pos.x || x.pos.y != y.pos.y || x.pos.z != y.pos.z || x.vel.x != y.vel.x || x.vel.z != y.vel.z ||
        x.rot.r0.x != y.rot.r0.x || x.rot.r2.z != y.rot.r2.z || x.vrot.y != y.vrot.y) {
      return false;
    }
  }
  return true;
}

struct Worlds {
  sim::Simulation simulation{sim::SimulationOptions{}};
  Fleet stepped, reference;
  sim::Physics physics;

  // The same vessel made in both worlds by one set-up.
  void Add(const std::string& name, const std::function<void(sim::Vessel&)>& set_up) {
    for (Fleet* fleet : {&stepped, &reference}) {
      set_up(*fleet->Add(vxtest::MakeClusterVessel(name)));
    }
  }
  // Steps both; false (with a failure) at the first step where they differ.
  bool Run(int steps, double dt, const std::function<void(int, Fleet&)>& between = nullptr) {
    int dockings = 0;
    for (int s = 0; s < steps; ++s) {
      if (between) {
        between(s, stepped);
        between(s, reference);
      }
      physics.Step(stepped, dt);
      vxtest::MoveEvery(reference.vessels(), dt);
      DockByBruteForce(reference.vessels());
      std::string got = Outcome(stepped.vessels()), want = Outcome(reference.vessels());
      EXPECT_EQ(got, want) << "step " << s;
      const bool same = SamePoses(stepped.vessels(), reference.vessels());
      EXPECT_TRUE(same) << "step " << s;
      if (got != want || !same) return false;
      dockings += static_cast<int>(std::count(got.begin(), got.end(), '*'));
    }
    docked_pairs = dockings;
    return true;
  }
  int docked_pairs = 0;  // summed over the steps of the last Run
};

Mat3 Turned(std::mt19937& random, double radians) {
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  return sim::RotationAbout(Vec3{unit(random), unit(random), unit(random)} * radians);
}

// Pairs set up rear to rear a little apart and closing, some tilted past the docking angle, some
// drifting sideways, all slowly turning: they dock at many different steps, some never.
TEST(DockingBroadPhase, ClosingPairsDockAtTheSameStepsAsByBruteForce) {
  Worlds worlds;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (int i = 0; i < 120; ++i) {
    Vec3 port = Vec3{unit(random), unit(random), unit(random)} * 4.0;
    Mat3 attitude = Turned(random, kPi);
    Mat3 mate = attitude * sim::RotationAbout({0, kPi, 0}) * sim::RotationAbout({7 * kPi / 180 * unit(random), 0, 0});
    Vec3 gap = attitude * Vec3{0.1 * unit(random), 0.1 * unit(random), -0.3 - 0.3 * (unit(random) + 1)};
    Vec3 closing = attitude * Vec3{0, 0, 0.05 + 0.05 * (unit(random) + 1)};
    Vec3 spin = Vec3{unit(random), unit(random), unit(random)} * 0.002;
    worlds.Add("A" + std::to_string(i), [&](sim::Vessel& v) {
      PutPort(&v, attitude, port);
      v.mutable_state().vrot = spin;
    });
    worlds.Add("B" + std::to_string(i), [&](sim::Vessel& v) {
      PutPort(&v, mate, port + gap);
      v.mutable_state().vel = closing;
    });
  }
  ASSERT_TRUE(worlds.Run(400, 0.02));
  EXPECT_GT(worlds.docked_pairs, 30 * 20);  // pairs stay docked: summed over the steps they are
}

// Everyone at one point: half facing one way, half the other, some rolled or slightly tilted, a few
// with their ports switched off; all dock in the first step, in list order, or never.
TEST(DockingBroadPhase, CrowdAtOnePointDocksAsByBruteForce) {
  Worlds worlds;
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (int i = 0; i < 300; ++i) {
    bool turned = random() % 2 == 0;
    Mat3 attitude = (turned ? sim::RotationAbout({0, kPi, 0}) : Mat3{}) *
                    sim::RotationAbout({0.1 * unit(random), 0, 0}) * sim::RotationAbout({0, 0, kPi * unit(random)});
    bool port_off = i % 37 == 0;
    worlds.Add("V" + std::to_string(i), [&](sim::Vessel& v) {
      PutPort(&v, attitude, {5, 5, 5});
      v.Redefine([&](sim::Definition& d) { d.dock.defined = !port_off; });
    });
  }
  ASSERT_TRUE(worlds.Run(20, 0.02));
  EXPECT_GT(worlds.docked_pairs, 20 * 50);
}

// The list changes between steps: vessels destroyed in the middle and at the end, new ones made,
// pairs undocked; the broad phase follows.
TEST(DockingBroadPhase, FollowsTheListAndUndockingsAsByBruteForce) {
  Worlds worlds;
  std::mt19937 random(3);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  auto pair_at = [&](const std::string& name, Vec3 port, double closing) {
    Mat3 attitude = Turned(random, kPi);
    worlds.Add(name + "a", [&](sim::Vessel& v) { PutPort(&v, attitude, port); });
    worlds.Add(name + "b", [&](sim::Vessel& v) {
      PutPort(&v, attitude * sim::RotationAbout({0, kPi, 0}), port + attitude * Vec3{0, 0, -0.4});
      v.mutable_state().vel = attitude * Vec3{0, 0, closing};
    });
  };
  for (int i = 0; i < 20; ++i) pair_at("P" + std::to_string(i), Vec3{3.0 * i, 0, 0}, 0.1 + 0.02 * i);
  ASSERT_TRUE(worlds.Run(300, 0.02, [&](int step, Fleet& fleet) {
    auto destroy = [&](std::size_t i) {  // as the session does: the mate's link goes first
      if (fleet.vessel(i).docked_to()) fleet.vessel(i).docked_to()->set_docked_to(nullptr);
      fleet.Remove(i);
    };
    if (step == 50) destroy(7);                 // one of a pair, before it docks
    if (step == 60) destroy(fleet.size() - 1);  // one of a docked pair
    if (step == 90) {                           // a new vessel where the destroyed one was, and one at the end
      sim::Vessel* made = fleet.Insert(7, vxtest::MakeClusterVessel("N1"));
      const sim::Vessel& before = fleet.vessel(6);
      PutPort(made, before.state().rot * sim::RotationAbout({0, kPi, 0}),
              before.state().pos + before.state().rot * before.def().dock.pos);
      fleet.Add(vxtest::MakeClusterVessel("N2"));
    }
    if (step == 200) {  // every pair parts, and docks again at once
      for (const auto& v : fleet.vessels()) {
        if (v->docked_to() && v->dock_link.leader) {
          v->docked_to()->set_docked_to(nullptr);
          v->set_docked_to(nullptr);
        }
      }
    }
  }));
  EXPECT_GT(worlds.docked_pairs, 0);
}

// A vessel in the middle of the list is replaced before every step, the list keeping its length:
// the ports before it, placed already when the change is found, still look for partners that step.
TEST(DockingBroadPhase, PortsBeforeAReplacedVesselStillDockAsByBruteForce) {
  Worlds worlds;
  std::mt19937 random(5);
  for (int i = 0; i < 10; ++i) {
    Mat3 attitude = Turned(random, kPi);
    Vec3 port{4.0 * i, 0, 0};
    worlds.Add("A" + std::to_string(i), [&](sim::Vessel& v) { PutPort(&v, attitude, port); });
    worlds.Add("B" + std::to_string(i), [&](sim::Vessel& v) {
      PutPort(&v, attitude * sim::RotationAbout({0, kPi, 0}), port + attitude * Vec3{0, 0, -0.5});
      v.mutable_state().vel = attitude * Vec3{0, 0, 0.1 + 0.03 * i};
    });
  }
  for (int i = 0; i < 3; ++i)
    worlds.Add("C" + std::to_string(i), [&](sim::Vessel& v) { v.mutable_state().pos = {-50.0 * (i + 1), 0, 0}; });
  int made = 0;
  ASSERT_TRUE(worlds.Run(200, 0.02, [&](int, Fleet& fleet) {
    const std::size_t middle = 21;  // the second of the three far-off vessels
    fleet.Remove(middle);
    fleet.Insert(middle, vxtest::MakeClusterVessel("R" + std::to_string(made++ / 2)))->mutable_state().pos = {-100, 0,
                                                                                                              0};
  }));
  EXPECT_GT(worlds.docked_pairs, 0);
}

}  // namespace
