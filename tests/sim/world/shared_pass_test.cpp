// A big fleet's pass shared among threads gives what the pass gives on one thread, bit for bit: two
// fleets made alike, one stepped each way, agree after every step on every pose, motion and tank, on
// who is docked with whom and who leads, on which vessels rest and in which places of the step set,
// and on the finite count. And the threads themselves: every part done once, run after run.
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/world/fleet.h"
#include "sim/world/matrix.h"
#include "sim/world/pass_threads.h"
#include "sim/world/physics.h"
#include "sim/world/thruster_groups.h"
#include "tests/fixtures/cluster_vessel.h"

namespace {

using sim::Vec3;

const double kPi = 3.14159265358979323846;

// Everything a step leaves of the fleet, as text; the numbers as their bits.
std::string Outcome(const sim::Fleet& fleet) {
  std::string out;
  auto bits = [&out](const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); };
  for (const auto& v : fleet.vessels()) {
    out += v->name();
    bits(&v->state(), sizeof(sim::Kinematics));
    for (const auto& tank : v->resources) bits(&tank->mass, sizeof tank->mass);
    if (v->docked_to()) out += "=" + v->docked_to()->name() + (v->dock_link.leader ? "*" : "");
    out += v->step_state().non_finite ? "!" : "";
    out += fleet.Resting(v->list_index(), 0.02) ? " rests;" : ";";
  }
  out += "awake:";
  for (std::size_t p = 0; p < fleet.awake(); ++p) out += fleet.awake_vessel(p).name() + ",";
  return out + " not finite: " + std::to_string(fleet.non_finite());
}

// A fleet of every kind of vessel the pass meets, the same for every seed: resting, drifting and
// turning, firing groups at levels of their own, pairs docked from the start and pairs closing to
// dock, a vessel that turns infinite.
void MakeFleet(sim::Fleet& fleet, int n) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  fleet.Reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    sim::Vessel* v = fleet.Add(vxtest::MakeClusterVessel("V" + std::to_string(i)));
    const int row = i / 100, column = i % 100;
    const Vec3 at{20.0 * column, 20.0 * row, 0};
    v->mutable_state().pos = at;
    switch (i % 6) {
      case 0:  // at rest
        break;
      case 1:
        v->mutable_state().vel = Vec3{unit(random), unit(random), unit(random)};
        v->mutable_state().vrot = Vec3{unit(random), unit(random), unit(random)} * 0.01;
        break;
      case 2:
        ASSERT_TRUE(sim::SetGroupLevel(*v, static_cast<THGROUP_TYPE>(THGROUP_ATT_PITCHUP + i % 12),
                                       0.1 + 0.9 * (unit(random) + 1) / 2));
        break;
      case 3: {  // with the next: rear to rear, closing, or docked from the start
        sim::Vessel* mate = fleet.Add(vxtest::MakeClusterVessel("V" + std::to_string(++i)));
        const sim::Mat3 turned = sim::RotationAbout({0, kPi, 0});
        mate->mutable_state().rot = turned;
        const Vec3 port = at + v->def().dock.pos;
        mate->mutable_state().pos = port - turned * mate->def().dock.pos + Vec3{0, 0, -0.22};
        mate->mutable_state().vel = Vec3{0, 0, 0.1};
        if (i % 4 == 0) {
          v->set_docked_to(mate);
          mate->set_docked_to(v);
          ASSERT_TRUE(sim::SetGroupLevel(*mate, THGROUP_ATT_YAWLEFT, 0.5));
        }
        break;
      }
      default: v->mutable_state().vrot = Vec3{0, 0, 0.02 * unit(random)}; break;
    }
  }
  fleet.vessel(static_cast<std::size_t>(n / 2)).mutable_state().vel.x = std::numeric_limits<double>::infinity();
}

TEST(SharedPassTest, GivesWhatOneThreadGivesBitForBit) {
  const int kVessels = 7000;  // several parts of the pass
  sim::Simulation simulation{sim::SimulationOptions{}};
  sim::Fleet serial, shared;
  MakeFleet(serial, kVessels);
  MakeFleet(shared, kVessels);
  sim::Physics one, many;
  one.SetPassThreads(1);
  many.SetPassThreads(4, 0);
  ASSERT_EQ(Outcome(serial), Outcome(shared));
  for (int step = 0; step < 40; ++step) {
    if (step == 20) {
      // Writes between steps: a resting vessel pushed awake, a firing one cut, a pair's mate lit.
      for (sim::Fleet* fleet : {&serial, &shared}) {
        fleet->vessel(6).mutable_state().vel.y = 0.25;
        vxtest::CutThrusters(fleet->vessel(2));
        ASSERT_TRUE(sim::SetGroupLevel(fleet->vessel(4), THGROUP_ATT_BANKLEFT, 1.0));
      }
    }
    one.Step(serial, 0.02);
    many.Step(shared, 0.02);
    const std::string want = Outcome(serial), got = Outcome(shared);
    ASSERT_TRUE(want == got) << "step " << step;
  }
  // The fleet did all of it: some vessels rest, some docked during the run, one is not finite.
  EXPECT_LT(serial.awake(), serial.size());
  EXPECT_EQ(serial.non_finite(), 1u);
  int leaders = 0;
  for (const auto& v : serial.vessels()) leaders += v->docked_to() && v->dock_link.leader ? 1 : 0;
  EXPECT_GT(leaders, kVessels / 6 / 4 * 3);  // the docked from the start, and most that closed
}

TEST(SharedPassTest, ThreadsDoEveryPartOnceRunAfterRun) {
  for (unsigned helpers : {0u, 1u, 3u}) {
    SCOPED_TRACE(helpers);
    sim::PassThreads threads(helpers);
    for (std::size_t parts : {0u, 1u, 5u, 200u}) {
      std::vector<std::atomic<int>> done(parts);
      std::atomic<bool> outside{false};
      threads.Run(parts, [&](std::size_t part, unsigned worker) {
        if (worker > helpers) outside = true;
        ++done[part];
      });
      for (std::size_t p = 0; p < parts; ++p) EXPECT_EQ(done[p], 1) << "part " << p << " of " << parts;
      EXPECT_FALSE(outside);
    }
  }
}

}  // namespace
