// The host's physics on a hand-built VELTRIX-like vessel: thrust sums, propellant, motion, attitude.
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "sim/files/host_items.h"
#include "sim/world/angles.h"
#include "sim/world/fleet.h"
#include "sim/world/matrix.h"
#include "sim/world/physics.h"
#include "sim/world/thruster_groups.h"
#include "tests/fixtures/cluster_vessel.h"
#include "tests/fixtures/group_effects.h"

namespace {

using sim::Vec3;
using vxtest::kEmptyMass;
using vxtest::kIsp;
using vxtest::kTankMass;
using vxtest::kThrust;
using vxtest::VecNear;

// Gives the thruster a definition of its own, changed by edit.
template <typename Edit>
void Redefine(sim::Thruster& t, Edit edit) {
  sim::ThrusterDefinition def = *t.def;
  edit(def);
  t.def = sim::Interned<sim::ThrusterDefinition>(def);
}

const double kFullMass = kEmptyMass + kTankMass;
const double kGroupFlow = 2 * kThrust / kIsp;  // kg/s for one two-thruster group at full level

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() { fleet_.Add(vxtest::MakeClusterVessel("Tanker-1")); }

  sim::Vessel& craft() { return *vessels_[0]; }
  double& tank() { return craft().resources[0]->mass; }

  void Fire(THGROUP_TYPE type, double level = 1.0) { ASSERT_TRUE(sim::SetGroupLevel(craft(), type, level)); }
  void Step(double dt) { physics_.Step(fleet_, dt); }
  void Run(double seconds, double dt) {
    long steps = std::lround(seconds / dt);
    for (long i = 0; i < steps; ++i) Step(dt);
  }

  sim::Simulation simulation_{sim::SimulationOptions{}};
  sim::Fleet fleet_;
  const std::vector<std::unique_ptr<sim::Vessel>>& vessels_ = fleet_.vessels();
  sim::Physics physics_;
};

TEST_F(PhysicsTest, EachGroupGivesItsForceAndTorque) {
  for (const vxtest::GroupEffect& c : vxtest::kGroupEffects) {
    SCOPED_TRACE(sim::ThrusterGroupName(c.type));
    vxtest::CutThrusters(craft());
    Fire(c.type);
    EXPECT_TRUE(VecNear(sim::NetForce(craft()), c.force, 1e-9));
    EXPECT_TRUE(VecNear(sim::NetTorque(craft()), c.torque, 1e-9));
    Fire(c.type, 0.25);
    EXPECT_TRUE(VecNear(sim::NetForce(craft()), c.force * 0.25, 1e-9));
    EXPECT_TRUE(VecNear(sim::NetTorque(craft()), c.torque * 0.25, 1e-9));
  }
}

TEST_F(PhysicsTest, OpposedGroupsCancel) {
  Fire(THGROUP_ATT_PITCHUP);
  Fire(THGROUP_ATT_PITCHDOWN);
  Fire(THGROUP_ATT_FORWARD);
  Fire(THGROUP_ATT_BACK);
  EXPECT_TRUE(VecNear(sim::NetForce(craft()), {0, 0, 0}, 1e-9));
  EXPECT_TRUE(VecNear(sim::NetTorque(craft()), {0, 0, 0}, 1e-9));
}

TEST_F(PhysicsTest, GroupLevelIsClampedAndMissingGroupRefused) {
  const struct {
    double asked, set;
  } kLevels[] = {{0.5, 0.5}, {1.7, 1.0}, {-0.3, 0.0}, {std::numeric_limits<double>::quiet_NaN(), 0.0}, {1.0, 1.0}};
  for (const auto& c : kLevels) {
    SCOPED_TRACE(c.asked);
    Fire(THGROUP_ATT_UP, c.asked);
    EXPECT_EQ(craft().thrusters[0]->level, c.set);  // T1
    EXPECT_EQ(craft().thrusters[2]->level, c.set);  // T3
    EXPECT_EQ(craft().thrusters[1]->level, 0.0);    // T2 is not in the group
  }
  EXPECT_FALSE(sim::SetGroupLevel(craft(), THGROUP_MAIN, 1.0));
  EXPECT_FALSE(sim::SetGroupLevel(craft(), THGROUP_USER, 1.0));
  for (const auto& t : craft().thrusters) {
    if (t.get() != craft().thrusters[0].get() && t.get() != craft().thrusters[2].get()) {
      EXPECT_EQ(t->level, 0.0);
    }
  }
}

// A step visits the lit thrusters alone, by index for the first 64 and by a full look past them: a
// group made of thrusters 67 and 68 (copies of the pitch-up pair) pushes, draws and stops as the
// pitch-up group does, alone and together with it.
TEST_F(PhysicsTest, ThrustersPastTheSixtyFourthFireAndStopAsTheFirstDo) {
  sim::Vessel& v = craft();
  const sim::ThrusterIndices pitch_up = v.FindGroup(THGROUP_ATT_PITCHUP)->members;
  ASSERT_EQ(pitch_up->size(), 2u);
  const sim::Thruster up_a = *v.thrusters[(*pitch_up)[0]], up_b = *v.thrusters[(*pitch_up)[1]];
  while (v.thrusters.size() < 66) v.AddThruster(std::make_unique<sim::Thruster>(*v.thrusters[0]));
  sim::ThrusterGroup group;
  group.type = THGROUP_MAIN;
  group.members = sim::ThrusterIndices({v.AddThruster(std::make_unique<sim::Thruster>(up_a))->index,
                                        v.AddThruster(std::make_unique<sim::Thruster>(up_b))->index});
  v.AddGroup(group);
  ASSERT_EQ(v.thrusters.back()->index, 67u);
  const Vec3 up_torque{-600, 0, 0};
  const struct {
    const char* what;
    double main, pitch_up;
  } kCases[] = {{"past 64 alone", 1.0, 0.0}, {"both", 1.0, 1.0}, {"first 64 alone", 0.0, 0.5}, {"neither", 0, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    tank() = kTankMass;
    Fire(THGROUP_MAIN, c.main);
    Fire(THGROUP_ATT_PITCHUP, c.pitch_up);
    EXPECT_TRUE(VecNear(sim::NetTorque(v), up_torque * (c.main + c.pitch_up), 1e-9));
    Step(1.0);
    EXPECT_NEAR(kTankMass - tank(), kGroupFlow * (c.main + c.pitch_up), 1e-9);
    EXPECT_EQ(v.lit().beyond, c.main > 0);  // a step forgets the thrusters past 64 once none is lit
  }
}

TEST_F(PhysicsTest, OneGroupAtFullLevelForTenSecondsBurnsItsFlow) {
  Fire(THGROUP_ATT_YAWLEFT);
  Run(10.0, 0.02);
  double used = kTankMass - tank();
  EXPECT_NEAR(used, kGroupFlow * 10.0, 1e-9);
  EXPECT_NEAR(craft().Mass(), kFullMass - kGroupFlow * 10.0, 1e-9);
}

TEST_F(PhysicsTest, EmptyTankGivesNoThrustAndStaysAtZero) {
  tank() = 0;
  Fire(THGROUP_ATT_FORWARD);
  Fire(THGROUP_ATT_BANKLEFT);
  EXPECT_TRUE(VecNear(sim::NetForce(craft()), {0, 0, 0}, 0));
  EXPECT_TRUE(VecNear(sim::NetTorque(craft()), {0, 0, 0}, 0));
  Run(1.0, 0.02);
  EXPECT_EQ(tank(), 0.0);
  EXPECT_TRUE(VecNear(craft().state().vel, {0, 0, 0}, 0));
  EXPECT_TRUE(VecNear(craft().state().vrot, {0, 0, 0}, 0));
}

// Each row breaks one thruster of the forward group (T9, T11); the other one still pushes.
TEST_F(PhysicsTest, ThrusterThatCannotBurnGivesNothing) {
  const struct {
    const char* what;
    void (*spoil)(sim::Thruster&);
  } kCases[] = {
      {"no tank", [](sim::Thruster& t) { t.resource = nullptr; }},
      {"zero isp", [](sim::Thruster& t) { Redefine(t, [](sim::ThrusterDefinition& s) { s.isp = 0; }); }},
      {"negative thrust",
       [](sim::Thruster& t) { Redefine(t, [](sim::ThrusterDefinition& s) { s.max_thrust = -300; }); }},
      {"infinite isp",
       [](sim::Thruster& t) {
         Redefine(t, [](sim::ThrusterDefinition& s) { s.isp = std::numeric_limits<double>::infinity(); });
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    fleet_.Clear();
    fleet_.Add(vxtest::MakeClusterVessel("Tanker-1"));
    c.spoil(*craft().thrusters[8]);  // T9, at (1,0,0)
    Fire(THGROUP_ATT_FORWARD);
    EXPECT_TRUE(VecNear(sim::NetForce(craft()), {0, 0, 300}, 1e-9));
    EXPECT_TRUE(VecNear(sim::NetTorque(craft()), {0, 300, 0}, 1e-9));  // T11 alone, at (-1,0,0)
    Step(1.0);
    EXPECT_NEAR(kTankMass - tank(), kThrust / kIsp, 1e-9);
  }
}

// The step that empties the tank gives every thruster on it the same share of what was left.
TEST_F(PhysicsTest, LastPartialStepGivesProportionalThrust) {
  const double kLeft = 0.1;  // kg, a fifth of a second at one group's flow
  tank() = kLeft;
  Fire(THGROUP_ATT_FORWARD);
  Step(1.0);
  EXPECT_EQ(tank(), 0.0);
  double impulse = 2 * kThrust * (kLeft / kGroupFlow);  // N s
  EXPECT_NEAR(craft().state().vel.z, impulse / (kEmptyMass + kLeft), 1e-9);

  // A rotation group on the last drops must stay balanced: no push sideways.
  fleet_.Clear();
  fleet_.Add(vxtest::MakeClusterVessel("Tanker-1"));
  tank() = kLeft;
  Fire(THGROUP_ATT_PITCHUP);
  Step(1.0);
  EXPECT_EQ(tank(), 0.0);
  EXPECT_TRUE(VecNear(craft().state().vel, {0, 0, 0}, 1e-12));
  EXPECT_NEAR(craft().state().vrot.x, -600 * (kLeft / kGroupFlow) / (kEmptyMass + kLeft), 1e-9);
}

// ω gained = ∫ τ / (m(t) PMI) dt with m falling at the group's flow.
TEST_F(PhysicsTest, RotationGroupHeldOneSecondSpinsByTorqueOverInertia) {
  const double kDt = 0.02;
  double expected = 600.0 / kGroupFlow * std::log(kFullMass / (kFullMass - kGroupFlow * 1.0));
  for (const vxtest::GroupEffect& c : vxtest::kGroupEffects) {
    if (Length(c.torque) == 0) continue;
    SCOPED_TRACE(sim::ThrusterGroupName(c.type));
    fleet_.Clear();
    fleet_.Add(vxtest::MakeClusterVessel("Tanker-1"));
    Fire(c.type);
    Run(1.0, kDt);
    EXPECT_TRUE(VecNear(craft().state().vrot, sim::Normalized(c.torque) * expected, 1e-5));
    EXPECT_TRUE(VecNear(craft().state().vel, {0, 0, 0}, 1e-12));
  }
}

// Rocket equation: v = isp ln(m0 / m), along the vessel's +z as the attitude maps it.
TEST_F(PhysicsTest, ForwardGroupMovesTheCraftAlongItsNoseInTheGlobalFrame) {
  const double kDt = 0.01, kTime = 10.0;
  const Vec3 kAttitudes[] = {{0, 0, 0}, {0, 90, 0}, {90, 0, 0}, {30, -45, 60}};
  double m1 = kFullMass - kGroupFlow * kTime;
  double speed = kIsp * std::log(kFullMass / m1);
  double q = kGroupFlow;
  double distance = kIsp * (kTime * std::log(kFullMass) -
                            (kFullMass * std::log(kFullMass) - kFullMass - m1 * std::log(m1) + m1) / q);
  for (const Vec3& att : kAttitudes) {
    SCOPED_TRACE(testing::Message() << "ATT " << att.x << " " << att.y << " " << att.z);
    fleet_.Clear();
    fleet_.Add(vxtest::MakeClusterVessel("Tanker-1"));
    craft().mutable_state().rot = sim::RotationFromEuler(att);
    craft().mutable_state().pos = {100, -50, 20};
    Vec3 nose = craft().state().rot * Vec3{0, 0, 1};
    Fire(THGROUP_ATT_FORWARD);
    Run(kTime, kDt);
    // Each step takes the mass it starts with, so the speed lags by about dt·t·F·q / 2m².
    EXPECT_TRUE(VecNear(craft().state().vel, nose * speed, kDt * kTime * 600 * q / (m1 * m1)));
    // And the position, stepped with the new speed, runs ahead by about a·dt·t/2.
    double slack = 600 / m1 * kDt * kTime;
    EXPECT_TRUE(VecNear(craft().state().pos, Vec3{100, -50, 20} + nose * distance, slack));
    EXPECT_TRUE(VecNear(craft().state().rot * Vec3{0, 0, 1}, nose, 1e-12));  // no turn
  }
}

TEST_F(PhysicsTest, CoastingKeepsVelocity) {
  craft().mutable_state().vel = {1, -2, 3};
  Run(5.0, 0.02);
  EXPECT_TRUE(VecNear(craft().state().pos, {5, -10, 15}, 1e-9));
  EXPECT_TRUE(VecNear(craft().state().vel, {1, -2, 3}, 0));
  EXPECT_EQ(tank(), kTankMass);
}

// The vessel-frame rate composes on the right of the attitude: R(t) = R0 · Rot(ω t).
TEST_F(PhysicsTest, SteadySpinTurnsAboutTheVesselAxis) {
  sim::Mat3 r0 = sim::RotationFromEuler({30, 40, 50});
  craft().mutable_state().rot = r0;
  craft().mutable_state().vrot = {0, 0, 0.5};
  Run(10.0, 0.01);
  sim::Mat3 expected = r0 * sim::RotationAbout({0, 0, 5.0});
  EXPECT_TRUE(VecNear(craft().state().rot.r0, expected.r0, 1e-9));
  EXPECT_TRUE(VecNear(craft().state().rot.r1, expected.r1, 1e-9));
  EXPECT_TRUE(VecNear(craft().state().rot.r2, expected.r2, 1e-9));
}

// 4000 s of free tumbling about the unstable middle axis: the attitude stays a rotation, and the spin
// energy stays put instead of draining into a spin about the axis of least inertia.
TEST_F(PhysicsTest, LongTumbleKeepsAttitudeOrthonormalAndEnergy) {
  craft().Redefine([](sim::Definition& d) { d.pmi = {1, 2, 3}; });
  craft().mutable_state().rot = sim::RotationFromEuler({10, 20, 30});
  craft().mutable_state().vrot = {0.9, 0.2, -0.7};
  auto energy = [&] {
    Vec3 w = craft().state().vrot, pmi = craft().def().pmi;
    return 0.5 * craft().Mass() * (pmi.x * w.x * w.x + pmi.y * w.y * w.y + pmi.z * w.z * w.z);
  };
  double before = energy();
  for (int i = 0; i < 200000; ++i) Step(0.02);
  EXPECT_TRUE(vxtest::IsRotation(craft().state().rot, 1e-12));
  EXPECT_NEAR(energy(), before, 0.01 * before);
}

// With no torque the global angular momentum R I ω is constant; without the gyroscopic term an
// asymmetric body would keep ω fixed in its own frame and swing L around.
TEST_F(PhysicsTest, TorqueFreeTumbleKeepsAngularMomentum) {
  craft().Redefine([](sim::Definition& d) { d.pmi = {1, 2, 3}; });
  craft().mutable_state().vrot = {0.6, 0.05, 0.3};
  auto momentum = [&] {
    Vec3 w = craft().state().vrot, pmi = craft().def().pmi;
    return craft().state().rot * (Vec3{pmi.x * w.x, pmi.y * w.y, pmi.z * w.z} * craft().Mass());
  };
  Vec3 before = momentum();
  Run(100.0, 0.02);
  EXPECT_LT(Length(momentum() - before), 1e-9 * Length(before));
}

TEST_F(PhysicsTest, MasslessVesselCoastsWithoutNaN) {
  sim::Vessel& v = craft();
  v.Redefine([](sim::Definition& d) {
    d.empty_mass = 0;
    d.pmi = {0, 0, 0};
  });
  tank() = 0;
  v.mutable_state().vel = {1, 0, 0};
  v.mutable_state().vrot = {0, 0, 0.1};
  Fire(THGROUP_ATT_FORWARD);
  Run(1.0, 0.1);
  EXPECT_TRUE(VecNear(v.state().pos, {1, 0, 0}, 1e-12));
  EXPECT_TRUE(VecNear(v.state().vrot, {0, 0, 0.1}, 0));
  EXPECT_TRUE(VecNear(v.state().rot.r0, {std::cos(0.1), -std::sin(0.1), 0}, 1e-12));
}

TEST(ThrusterGroupNames, NamesAndNumbersBothWays) {
  const char* const kNames[] = {"pitchup", "pitchdown", "yawleft", "yawright", "bankleft", "bankright",
                                "right",   "left",      "up",      "down",     "forward",  "back"};
  for (int n = 3; n <= 14; ++n) {
    const char* name = kNames[n - 3];
    SCOPED_TRACE(name);
    EXPECT_STREQ(sim::ThrusterGroupName(static_cast<THGROUP_TYPE>(n)), name);
    EXPECT_EQ(sim::ThrusterGroupFromName(name), n);
    EXPECT_EQ(sim::ThrusterGroupFromName(std::to_string(n)), n);
  }
  EXPECT_EQ(sim::ThrusterGroupName(THGROUP_MAIN), nullptr);
  EXPECT_EQ(sim::ThrusterGroupName(THGROUP_HOVER), nullptr);
  EXPECT_EQ(sim::ThrusterGroupName(THGROUP_USER), nullptr);
}

TEST(ThrusterGroupNames, AnyCase) {
  const struct {
    const char* text;
    int type;
  } kCases[] = {{"PitchUp", THGROUP_ATT_PITCHUP}, {"BACK", THGROUP_ATT_BACK}, {"yAwLeFt", THGROUP_ATT_YAWLEFT}};
  for (const auto& c : kCases) EXPECT_EQ(sim::ThrusterGroupFromName(c.text), c.type) << c.text;
}

TEST(ThrusterGroupNames, RejectsEverythingElse) {
  const char* const kBad[] = {"",
                              "0",
                              "2",
                              "15",
                              "64",
                              "-3",
                              "+3",
                              " 3",
                              "3 ",
                              "3.0",
                              "0x3",
                              "pitch up",
                              "pitchupx",
                              "pitchu",
                              "main",
                              "forward\n",
                              "1000000000000000000000"};
  for (const char* text : kBad) EXPECT_EQ(sim::ThrusterGroupFromName(text), 0) << "'" << text << "'";
}

}  // namespace
