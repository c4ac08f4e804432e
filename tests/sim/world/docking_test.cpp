// Docking in the host: when free ports dock, and how a docked pair then moves as one body.
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/files/host_items.h"
#include "sim/world/angles.h"
#include "sim/world/docking.h"
#include "sim/world/fleet.h"
#include "sim/world/matrix.h"
#include "sim/world/physics.h"
#include "sim/world/thruster_groups.h"
#include "tests/fixtures/cluster_vessel.h"

namespace {

using sim::Mat3;
using sim::Vec3;
using vxtest::kEmptyMass;
using vxtest::kIsp;
using vxtest::kTankMass;
using vxtest::kThrust;
using vxtest::VecNear;

const double kPi = 3.14159265358979323846;
const double kDegree = kPi / 180;

Vec3 PortPosition(const sim::Vessel& v) { return v.state().pos + v.state().rot * v.def().dock.pos; }

// Puts the vessel at attitude rot with its port at a global point.
void PutPort(sim::Vessel* v, const Mat3& rot, Vec3 port) {
  v->mutable_state().rot = rot;
  v->mutable_state().pos = port - rot * v->def().dock.pos;
}

// Rear to rear: the mate turned half round about y, then tilted about its x and rolled about its z.
Mat3 RearToRear(const Mat3& anchor, double tilt_degrees, double roll_degrees = 0) {
  return anchor * sim::RotationAbout({0, kPi, 0}) * sim::RotationAbout({tilt_degrees * kDegree, 0, 0}) *
         sim::RotationAbout({0, 0, roll_degrees * kDegree});
}

Vec3 Times(Vec3 d, Vec3 v) { return {d.x * v.x, d.y * v.y, d.z * v.z}; }

// Linear and angular momentum (about the global origin) of a set of vessels.
struct Momenta {
  Vec3 linear, angular;
};
Momenta Sum(const std::vector<sim::Vessel*>& vessels) {
  Momenta m;
  for (const sim::Vessel* v : vessels) {
    double mass = v->Mass();
    m.linear += v->state().vel * mass;
    m.angular += v->state().rot * Times(v->def().pmi * mass, v->state().vrot) +
                 Cross(v->state().pos, v->state().vel * mass);
  }
  return m;
}

// The mate's pose in the anchor's frame.
struct RelativePose {
  Mat3 rot;
  Vec3 offset;
};
RelativePose Relative(const sim::Vessel& anchor, const sim::Vessel& mate) {
  Mat3 back = sim::Transposed(anchor.state().rot);
  return {back * mate.state().rot, back * (mate.state().pos - anchor.state().pos)};
}
::testing::AssertionResult SamePose(const RelativePose& a, const RelativePose& b, double tolerance) {
  for (const auto& r : {VecNear(a.rot.r0, b.rot.r0, tolerance), VecNear(a.rot.r1, b.rot.r1, tolerance),
                        VecNear(a.rot.r2, b.rot.r2, tolerance), VecNear(a.offset, b.offset, tolerance)}) {
    if (!r) return r;
  }
  return ::testing::AssertionSuccess();
}

// Velocities of two vessels are those of one rigid body.
::testing::AssertionResult MoveRigidly(const sim::Vessel& a, const sim::Vessel& b, double tolerance) {
  Vec3 wa = a.state().rot * a.state().vrot, wb = b.state().rot * b.state().vrot;
  if (auto r = VecNear(wa, wb, tolerance); !r) return r << " (angular velocities)";
  Vec3 expected = a.state().vel + Cross(wa, b.state().pos - a.state().pos);
  if (auto r = VecNear(b.state().vel, expected, tolerance); !r) return r << " (velocity of the mate)";
  return ::testing::AssertionSuccess();
}

class DockingTest : public ::testing::Test {
 protected:
  sim::Vessel& Add(const std::string& name) { return *fleet_.Add(vxtest::MakeClusterVessel(name)); }
  void Step(double dt) { physics_.Step(fleet_, dt); }
  void Run(double seconds, double dt) {
    long steps = std::lround(seconds / dt);
    for (long i = 0; i < steps; ++i) Step(dt);
  }
  // A at a general pose and B with its port at A's port plus offset, then one short step.
  void Approach(double tilt_degrees, double roll_degrees, Vec3 offset) {
    sim::Vessel& a = Add("A");
    sim::Vessel& b = Add("B");
    PutPort(&a, sim::RotationFromEuler({20, -30, 70}), {1000, -200, 5});
    PutPort(&b, RearToRear(a.state().rot, tilt_degrees, roll_degrees), PortPosition(a) + a.state().rot * offset);
  }

  // A and B touching port to port, docked by one short step; false (and a test failure) if they did not.
  bool DockTouchingPair() {
    Approach(0, 0, {0, 0, 0});
    Step(1e-3);
    EXPECT_EQ(vessels_[0]->docked_to(), vessels_[1].get());
    return vessels_[0]->docked_to() == vessels_[1].get();
  }

  sim::Simulation simulation_{sim::SimulationOptions{}};
  sim::Fleet fleet_;
  const std::vector<std::unique_ptr<sim::Vessel>>& vessels_ = fleet_.vessels();
  sim::Physics physics_;
};

TEST_F(DockingTest, DocksOnlyWithinRangeAndOpposed) {
  const struct {
    const char* what;
    double tilt, roll;
    Vec3 offset;  // of B's port from A's, in A's frame
    bool docks;
  } kCases[] = {
      {"touching", 0, 0, {0, 0, 0}, true},
      {"0.19 m apart along the axis", 0, 0, {0, 0, -0.19}, true},
      {"0.19 m apart sideways", 0, 0, {0.19, 0, 0}, true},
      {"0.21 m apart", 0, 0, {0, 0, -0.21}, false},
      {"0.3 m apart", 0, 0, {0, 0, -0.3}, false},
      {"0.3 m apart on a diagonal", 0, 0, {0.2, 0.2, -0.1}, false},
      {"4 degrees off", 4, 0, {0, 0, 0}, true},
      {"4 degrees off the other way, 0.15 m apart", -4, 0, {0.1, 0, -0.1118}, true},
      {"6 degrees off", 6, 0, {0, 0, 0}, false},
      {"6 degrees off the other way", -6, 0, {0, 0, 0}, false},
      {"rolled a quarter turn", 0, 90, {0, 0, -0.1}, true},
      {"facing the same way", 180, 0, {0, 0, 0}, false},
      {"side on", 90, 0, {0, 0, 0}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    fleet_.Clear();
    Approach(c.tilt, c.roll, c.offset);
    sim::Vessel& a = *vessels_[0];
    sim::Vessel& b = *vessels_[1];
    EXPECT_EQ(sim::PortsMeet(a, b), c.docks);
    Step(1e-3);
    EXPECT_EQ(a.docked_to(), c.docks ? &b : nullptr);
    EXPECT_EQ(b.docked_to(), c.docks ? &a : nullptr);
    EXPECT_EQ(a.dock_link.leader, c.docks);
    EXPECT_FALSE(b.dock_link.leader);
  }
}

TEST_F(DockingTest, VesselWithoutPortDoesNotDock) {
  Approach(0, 0, {0, 0, 0});
  vessels_[1]->Redefine([](sim::Definition& d) { d.dock.defined = false; });
  Step(1e-3);
  EXPECT_EQ(vessels_[0]->docked_to(), nullptr);
  EXPECT_EQ(vessels_[1]->docked_to(), nullptr);
}

// A watcher of who is docked to whom (the live page's log) looks again only when links_changed moved:
// it must move with every docking and every change to the list, and only then.
TEST_F(DockingTest, TheLinksCountMovesWithEachDockingAndEachVesselComingOrGoing) {
  const std::uint64_t empty = fleet_.links_changed();
  Approach(0, 0, {0, 0, -0.19});
  const std::uint64_t added = fleet_.links_changed();
  EXPECT_EQ(added, empty + 2);
  vessels_[1]->mutable_state().vel = {0, 0, 0.01};  // a write, and motion, are no link
  EXPECT_EQ(fleet_.links_changed(), added);
  Step(1e-3);
  ASSERT_EQ(vessels_[0]->docked_to(), vessels_[1].get());
  const std::uint64_t docked = fleet_.links_changed();
  EXPECT_GT(docked, added);
  Run(1, 0.02);  // the pair flies on together
  EXPECT_EQ(fleet_.links_changed(), docked);
  vessels_[0]->set_docked_to(nullptr);  // undocked by hand, one side
  EXPECT_GT(fleet_.links_changed(), docked);
  const std::uint64_t undocked = fleet_.links_changed();
  fleet_.Remove(1);
  EXPECT_GT(fleet_.links_changed(), undocked);
}

// B and C both reach A's port in the same step: the earlier vessel gets it, and C, left over,
// cannot dock with B's port either (it is taken).
TEST_F(DockingTest, TakenPortIsNotFree) {
  Approach(0, 0, {0, 0, -0.05});
  sim::Vessel& a = *vessels_[0];
  sim::Vessel& b = *vessels_[1];
  sim::Vessel& c = Add("C");
  PutPort(&c, RearToRear(a.state().rot, 0), PortPosition(a));
  Step(1e-3);
  EXPECT_EQ(a.docked_to(), &b);
  EXPECT_EQ(b.docked_to(), &a);
  EXPECT_EQ(c.docked_to(), nullptr);
  Run(1.0, 0.02);
  EXPECT_EQ(c.docked_to(), nullptr);
}

// Port pairs placed across every face, edge and corner of the broad phase's cells.
TEST_F(DockingTest, PortsInNeighbouringCellsDock) {
  const Vec3 kCorner = {0.4, -0.6, 1.0};  // on cell boundaries (cells are kDockRange wide)
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dz = -1; dz <= 1; ++dz) {
        if (!dx && !dy && !dz) continue;
        SCOPED_TRACE(testing::Message() << dx << " " << dy << " " << dz);
        fleet_.Clear();
        sim::Vessel& a = Add("A");
        sim::Vessel& b = Add("B");
        Vec3 e = Vec3{double(dx), double(dy), double(dz)} * 0.04;
        PutPort(&a, Mat3{}, kCorner + e);
        PutPort(&b, RearToRear(Mat3{}, 0), kCorner - e);
        Step(1e-3);
        EXPECT_EQ(a.docked_to(), &b);
        EXPECT_TRUE(a.dock_link.leader);  // found from A's side, the earlier in the list
      }
    }
  }
}

// Many ports crowded into a few cubic metres: afterwards every docked pair's ports meet, and no two
// free ports do. That holds for any order of docking, so it checks the broad phase misses nothing.
TEST_F(DockingTest, CrowdOfPortsDocksEveryPairThatMeets) {
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  auto any = [&] { return Vec3{unit(random), unit(random), unit(random)}; };
  for (int i = 0; i < 300; ++i) {
    sim::Vessel& a = Add("A" + std::to_string(i));
    sim::Vessel& b = Add("B" + std::to_string(i));
    Vec3 port = any() * 1.5;
    PutPort(&a, sim::RotationAbout(any() * 3.0), port);
    PutPort(&b, RearToRear(a.state().rot, 7.0 * unit(random), 180 * unit(random)), port + any() * 0.17);
  }
  Step(1e-6);
  auto index = [&](const sim::Vessel* v) {
    for (std::size_t i = 0; i < vessels_.size(); ++i) {
      if (vessels_[i].get() == v) return i;
    }
    return vessels_.size();
  };
  int docked = 0, free = 0;
  for (const auto& v : vessels_) {
    if (v->docked_to()) {
      ++docked;
      EXPECT_EQ(v->docked_to()->docked_to(), v.get()) << v->name();
      EXPECT_TRUE(sim::PortsMeet(*v, *v->docked_to())) << v->name();
      EXPECT_EQ(v->dock_link.leader, index(v.get()) < index(v->docked_to())) << v->name();
    } else {
      ++free;
      for (const auto& w : vessels_) {
        if (w != v && !w->docked_to()) {
          EXPECT_FALSE(sim::PortsMeet(*v, *w)) << v->name() << " " << w->name();
        }
      }
    }
  }
  EXPECT_GT(docked, 60);
  EXPECT_GT(free, 60);
}

// A at rest, B (its tank empty) drifting in off-centre and spinning: the pair keeps the momenta.
TEST_F(DockingTest, DockingKeepsLinearAndAngularMomentum) {
  Approach(2, 30, {0.08, -0.05, -0.1});
  sim::Vessel& a = *vessels_[0];
  sim::Vessel& b = *vessels_[1];
  b.resources[0]->mass = 0;
  b.mutable_state().vel = a.mutable_state().rot * Vec3{0.02, 0.01, 0.3};
  b.mutable_state().vrot = {0.01, -0.02, 0.05};
  Momenta before = Sum({&a, &b});
  Step(1e-3);
  ASSERT_EQ(a.docked_to(), &b);
  Momenta after = Sum({&a, &b});
  EXPECT_TRUE(VecNear(after.linear, before.linear, 1e-9 * Length(before.linear)));
  EXPECT_TRUE(VecNear(after.angular, before.angular, 1e-9 * Length(before.angular)));
  EXPECT_TRUE(MoveRigidly(a, b, 1e-12));
  EXPECT_GT(Length(a.state().vel), 0.0);  // A was pushed along
}

// A's forward group pushes the whole pair; the mate follows without any relative motion.
TEST_F(DockingTest, PairMovesAsOneUnderTheLeadersThrust) {
  ASSERT_TRUE(DockTouchingPair());
  sim::Vessel& a = *vessels_[0];
  sim::Vessel& b = *vessels_[1];
  RelativePose docked = Relative(a, b);
  Vec3 nose = a.state().rot * Vec3{0, 0, 1};
  ASSERT_TRUE(sim::SetGroupLevel(a, THGROUP_ATT_FORWARD, 1.0));
  const double kTime = 5.0;
  Run(kTime, 0.01);
  double flow = 2 * kThrust / kIsp;
  double m0 = 2 * (kEmptyMass + kTankMass);
  double speed = kIsp * std::log(m0 / (m0 - flow * kTime));
  EXPECT_TRUE(VecNear(a.state().vel, nose * speed, 1e-6));
  EXPECT_TRUE(VecNear(b.state().vel, nose * speed, 1e-6));
  EXPECT_TRUE(VecNear(a.state().vrot, {0, 0, 0}, 1e-12));
  EXPECT_TRUE(SamePose(Relative(a, b), docked, 1e-9));
  EXPECT_EQ(b.resources[0]->mass, kTankMass);  // B's thrusters were idle
}

// B's bank group turns the pair about their common axis; both centres lie on it and stay put.
TEST_F(DockingTest, MatesThrustersTurnThePairAboutItsCommonAxis) {
  ASSERT_TRUE(DockTouchingPair());
  sim::Vessel& a = *vessels_[0];
  sim::Vessel& b = *vessels_[1];
  Vec3 pa = a.state().pos, pb = b.state().pos;
  RelativePose docked = Relative(a, b);
  ASSERT_TRUE(sim::SetGroupLevel(b, THGROUP_ATT_BANKLEFT, 1.0));
  const double kTime = 2.0;
  Run(kTime, 0.01);
  // Both PMIs are 1 and the offsets lie along z, so the pair's inertia about z is its mass.
  double flow = 2 * kThrust / kIsp;
  double m0 = 2 * (kEmptyMass + kTankMass);
  double spin = 600 / flow * std::log(m0 / (m0 - flow * kTime));
  EXPECT_TRUE(VecNear(a.state().vrot, {0, 0, -spin}, 1e-5));  // B's +z is A's -z
  EXPECT_TRUE(VecNear(b.state().vrot, {0, 0, spin}, 1e-5));
  EXPECT_TRUE(VecNear(a.state().pos, pa, 1e-9));
  EXPECT_TRUE(VecNear(b.state().pos, pb, 1e-9));
  EXPECT_TRUE(SamePose(Relative(a, b), docked, 1e-9));
  EXPECT_TRUE(MoveRigidly(a, b, 1e-12));
  EXPECT_LT(Length(PortPosition(a) - PortPosition(b)), 1e-9);
}

// B's pitch group turns the pair about its centre of mass, between the two: that centre stays at rest.
TEST_F(DockingTest, PairTurnsAboutItsCentreOfMass) {
  sim::Vessel& a = Add("A");
  sim::Vessel& b = Add("B");
  b.resources[0]->mass = 100;  // unequal masses put the centre off the ports
  PutPort(&b, RearToRear(Mat3{}, 0), PortPosition(a));
  Step(1e-3);
  ASSERT_EQ(a.docked_to(), &b);
  auto centre_velocity = [&] {
    return (a.state().vel * a.Mass() + b.state().vel * b.Mass()) * (1 / (a.Mass() + b.Mass()));
  };
  ASSERT_TRUE(sim::SetGroupLevel(b, THGROUP_ATT_PITCHUP, 1.0));
  const double kTime = 0.5;
  double ma = a.Mass(), mb = b.Mass();
  double c = 3.6 * mb / (ma + mb);  // from A's centre towards B's
  double inertia_x = ma * (1 + c * c) + mb * (1 + (3.6 - c) * (3.6 - c));
  Run(kTime, 0.001);
  // B's -x is A's +x, so B's pitch-up torque -600 about its x is +600 about A's.
  EXPECT_NEAR(a.state().vrot.x, 600 * kTime / inertia_x, 1e-3 * 600 * kTime / inertia_x);
  EXPECT_NEAR(a.state().vrot.y, 0, 1e-12);
  EXPECT_NEAR(a.state().vrot.z, 0, 1e-12);
  EXPECT_LT(Length(centre_velocity()), 1e-4);
  EXPECT_GT(Length(a.state().vel), 1e-2);  // while each centre swings round it
  EXPECT_TRUE(MoveRigidly(a, b, 1e-12));
}

// As the scenario loader leaves them: docked_to both ways, poses and motions as saved.
TEST_F(DockingTest, LoadedPairIsJoinedAsItStands) {
  Approach(1, 15, {0.01, 0, -0.02});
  sim::Vessel& a = *vessels_[0];
  sim::Vessel& b = *vessels_[1];
  a.set_docked_to(&b);
  b.set_docked_to(&a);
  a.mutable_state().vel = {0.1, 0, 0};
  b.mutable_state().vel = {0, 0.2, 0};
  b.mutable_state().vrot = {0, 0, 0.01};
  RelativePose loaded = Relative(a, b);
  Momenta before = Sum({&a, &b});
  Step(1e-3);
  EXPECT_TRUE(SamePose(Relative(a, b), loaded, 1e-9));
  EXPECT_TRUE(MoveRigidly(a, b, 1e-12));
  Momenta after = Sum({&a, &b});
  EXPECT_TRUE(VecNear(after.linear, before.linear, 1e-9));
  EXPECT_TRUE(VecNear(after.angular, before.angular, 1e-6));
  Run(10.0, 0.02);
  EXPECT_TRUE(SamePose(Relative(a, b), loaded, 1e-9));
}

// Once the link is gone (a mate destroyed, say) each vessel moves on its own again.
TEST_F(DockingTest, UndockedVesselsMoveApart) {
  ASSERT_TRUE(DockTouchingPair());
  sim::Vessel& a = *vessels_[0];
  sim::Vessel& b = *vessels_[1];
  a.set_docked_to(nullptr);
  b.set_docked_to(nullptr);
  b.Redefine([](sim::Definition& d) { d.dock.defined = false; });  // so that it does not dock again at once
  Vec3 away = b.state().rot * Vec3{0, 0, 1};
  b.mutable_state().vel = away * 0.5;
  Vec3 pa = a.state().pos, pb = b.state().pos;
  Run(2.0, 0.02);
  EXPECT_TRUE(VecNear(a.state().pos, pa, 1e-12));
  EXPECT_TRUE(VecNear(b.state().pos, pb + away * 1.0, 1e-9));
  EXPECT_EQ(a.docked_to(), nullptr);
}

}  // namespace
