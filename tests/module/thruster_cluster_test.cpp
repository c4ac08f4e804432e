// The attitude cluster as the craft defines it, judged by the host's own sums and physics.
#include <cmath>
#include <iterator>

#include "sim/world/physics.h"
#include "sim/world/thruster_groups.h"
#include "tests/fixtures/group_effects.h"
#include "tests/fixtures/host_fixture.h"

namespace vxtest {
namespace {

using Strings = std::vector<std::string>;

// Each test starts with one vessel already made in the host, so a test that traces a creation sees
// only the vessel it makes itself.
class ThrusterClusterTest : public HostFixture {
 protected:
  void SetUp() override {
    vessel_ = CreateVessel();
    ASSERT_NE(vessel_, nullptr);
  }
  sim::Vessel* vessel_ = nullptr;
};

// A tolerance of 0 asks for equal values, and -0.0 still counts as 0.0, which matters where a
// direction is negated.
void ExpectVec(const sim::Vec3& v, sim::Vec3 e, double tolerance, const std::string& what) {
  EXPECT_NEAR(v.x, e.x, tolerance) << what;
  EXPECT_NEAR(v.y, e.y, tolerance) << what;
  EXPECT_NEAR(v.z, e.z, tolerance) << what;
}

TEST_F(ThrusterClusterTest, SixteenThrustersOnTheOneTankWithTheirExhaustsAndTwelveGroups) {
  // T1 to T16 in creation order: the groups name thrusters by it, so two rows swapped (T5 and T7 share
  // a direction) would leave every group's sum alone and still fire the wrong pair.
  const sim::Vec3 thrusters[16][2] = {
      {{1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, -1, 0}}, {{-1, 0, 0}, {0, 1, 0}}, {{-1, 0, 0}, {0, -1, 0}},
      {{0, 1, 0}, {1, 0, 0}}, {{0, 1, 0}, {-1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}}, {{0, -1, 0}, {-1, 0, 0}},
      {{1, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, -1}},
      {{0, 1, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, -1}}, {{0, -1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, -1}},
  };
  // The count is asserted, not just expected, because the loop below indexes the list up to 15.
  ASSERT_EQ(vessel_->thrusters.size(), 16u);
  for (std::size_t i = 0; i < 16; ++i) {
    const sim::ThrusterDefinition& t = *vessel_->thrusters[i]->def;
    const std::string what = "T" + std::to_string(i + 1);
    ExpectVec(t.pos, thrusters[i][0], 0, what + " position");
    ExpectVec(t.dir, thrusters[i][1], 0, what + " direction");
    EXPECT_TRUE(t.pos.x != 0 || t.pos.y != 0) << what << " sits on the z axis";
    // Comparing addresses shows that the thrusters draw on the same tank, not on tanks of equal
    // size.
    EXPECT_EQ(vessel_->thrusters[i]->resource, vessel_->resources[0].get());
    EXPECT_EQ(t.max_thrust, 300.0);
    EXPECT_EQ(t.isp, 1147.0);
    EXPECT_EQ(t.isp_ref, 0.0);
    EXPECT_EQ(t.p_ref, 101400.0);
  }
  ASSERT_EQ(vessel_->exhausts().size(), 16u);
  for (std::size_t i = 0; i < 16; ++i) {
    // Exhaust i must belong to thruster i, or the comparisons below would set it against the wrong
    // definition.
    ASSERT_EQ(vessel_->ExhaustThruster(vessel_->exhausts()[i]), vessel_->thrusters[i].get());
    const sim::ExhaustDefinition& e = vessel_->exhausts()[i].def;
    const sim::ThrusterDefinition& t = *vessel_->thrusters[i]->def;
    // The exhaust lies on the thruster's own line from the centre, 1.45 times as far out: T1 at
    // (1,0,0) has its exhaust at (1.45,0,0).
    ExpectVec(e.pos, t.pos * 1.45, 1e-12, "exhaust " + std::to_string(i));
    // The exhaust streams out against the direction in which the thruster pushes the vessel.
    ExpectVec(e.dir, -t.dir, 0, "exhaust " + std::to_string(i));
    EXPECT_EQ(e.length_scale, 6.0);
    EXPECT_EQ(e.width_scale, 0.13);
    EXPECT_NE(e.texture, nullptr);
    EXPECT_EQ(e.texture, vessel_->exhausts()[0].def.texture);
  }
  ASSERT_EQ(vessel_->groups().size(), 12u);
  for (const sim::ThrusterGroup& g : vessel_->groups()) {
    EXPECT_GE(g.type, 3);
    EXPECT_LE(g.type, 14);
    EXPECT_EQ(g.members->size(), 2u);
  }
}

// Each group's members in their order (thrusters numbered from 1 in creation order): a swap within a
// group changes no sum, so the sums above cannot tell.
TEST_F(ThrusterClusterTest, EachGroupHoldsItsTwoThrustersInOrder) {
  struct Members {
    int type;
    int first, second;
  };
  // In group 3, T14 at y = 1 pushes along -z and T15 at y = -1 along +z: the forces cancel and a
  // torque about x remains. In group 13, T9 and T11 both push along +z from x = 1 and x = -1, so
  // the torques cancel and a force remains.
  const Members expected[] = {{3, 14, 15}, {4, 13, 16}, {5, 9, 12}, {6, 10, 11}, {7, 1, 4},   {8, 2, 3},
                              {9, 5, 7},   {10, 6, 8},  {11, 1, 3}, {12, 2, 4},  {13, 9, 11}, {14, 10, 12}};
  ASSERT_EQ(vessel_->thrusters.size(), 16u);
  // With equal counts and each of the twelve different types found below, there can be no
  // duplicate or extra group.
  ASSERT_EQ(vessel_->groups().size(), std::size(expected));
  for (const Members& m : expected) {
    const sim::ThrusterGroup* group = nullptr;
    for (const sim::ThrusterGroup& g : vessel_->groups()) {
      if (g.type == m.type) group = &g;
    }
    ASSERT_NE(group, nullptr) << "group " << m.type;
    const std::vector<std::uint32_t>& members = *group->members;
    ASSERT_EQ(members.size(), 2u) << "group " << m.type;
    // The host numbers thrusters from 0 and the table from 1.
    EXPECT_EQ(members[0] + 1, static_cast<std::uint32_t>(m.first)) << "group " << m.type;
    EXPECT_EQ(members[1] + 1, static_cast<std::uint32_t>(m.second)) << "group " << m.type;
  }
}

TEST_F(ThrusterClusterTest, EachGroupAtFullLevelFromTheHostsSums) {
  for (const GroupEffect& c : kGroupEffects) {
    // Every attitude group is zeroed first because groups share thrusters: T1 is in both 7 and 11,
    // so a level left from the previous case would add to this one's sums.
    for (THGROUP_TYPE other = THGROUP_ATT_PITCHUP; other <= THGROUP_ATT_BACK;
         other = static_cast<THGROUP_TYPE>(other + 1)) {
      sim::SetGroupLevel(*vessel_, other, 0.0);
    }
    ASSERT_TRUE(sim::SetGroupLevel(*vessel_, c.type, 1.0));
    std::string what = sim::ThrusterGroupName(c.type);
    ExpectVec(sim::NetForce(*vessel_), c.force, 1e-9, what + " force");
    ExpectVec(sim::NetTorque(*vessel_), c.torque, 1e-9, what + " torque");
  }
}

TEST_F(ThrusterClusterTest, OneGroupForTenSecondsUsesItsPropellant) {
  sim::SetGroupLevel(*vessel_, THGROUP_ATT_FORWARD, 1.0);
  for (int i = 0; i < 500; ++i) Sim().Step(0.02);
  // Two thrusters of 300 N at 1147 m/s burn 600 / 1147 kg a second, so the 500 steps of 0.02 s use
  // about 5.23 kg.
  EXPECT_NEAR(1080.0 - vessel_->PropellantMass(), 2 * 300.0 / 1147.0 * 10, 1e-9);
  EXPECT_GT(vessel_->state().vel.z, 0.0);  // pushed forward
  // The readout paints what the host holds.
  Sim().cockpit_host().Enter(vessel_);
  // Tracing begins after the cockpit is entered, so that the counts below are those of a single
  // frame.
  Trace().Enable(true);
  Sim().cockpit_host().Frame();
  EXPECT_EQ(TraceStartingWith("GetPropellantMass").size(), 1u);  // the readout asks the host
#if !defined(_WIN32)
  // Real GDI on Windows draws untraced; the host's own draws the text it was given.
  EXPECT_EQ(TraceStartingWith("TextOutA(handle,52,12,\"1074.8\",6)").size(), 1u);
#endif
}

TEST_F(ThrusterClusterTest, AnEmptyTankGivesNoThrust) {
  // The tank is emptied behind the module's back, while the group levels below still go to full:
  // thrust must follow the propellant, not the level.
  vessel_->resources[0]->mass = 0.0;
  sim::SetGroupLevel(*vessel_, THGROUP_ATT_PITCHUP, 1.0);
  // One rotation and one translation group are opened together, so that both the torque and the
  // force would show if any thrust were left.
  sim::SetGroupLevel(*vessel_, THGROUP_ATT_BACK, 1.0);
  ExpectVec(sim::NetForce(*vessel_), {0, 0, 0}, 0, "force");
  ExpectVec(sim::NetTorque(*vessel_), {0, 0, 0}, 0, "torque");
  Sim().Step(1.0);
  ExpectVec(vessel_->state().vrot, {0, 0, 0}, 0, "spin");
}

TEST_F(ThrusterClusterTest, ARotationGroupHeldOneSecondSpinsByTorqueOverInertia) {
  sim::SetGroupLevel(*vessel_, THGROUP_ATT_YAWRIGHT, 1.0);
  for (int i = 0; i < 50; ++i) Sim().Step(0.02);
  sim::SetGroupLevel(*vessel_, THGROUP_ATT_YAWRIGHT, 0.0);
  // Inertia is mass times PMI (1, 1, 1); the mass falls a little as propellant goes.
  double mass = 400.0 + 1080.0 - 600.0 / 1147.0 * 0.5;
  // Two thrusters of 300 N on arms of 1 m give 600 N m for one second. Dividing by the mass at
  // half the burn, about 1479.74, gives some 0.4055 rad/s; the tolerance covers taking that mean
  // instead of the mass at each step.
  EXPECT_NEAR(vessel_->state().vrot.y, 600.0 / mass, 1e-4);
  EXPECT_NEAR(vessel_->state().vrot.x, 0.0, 1e-12);
  EXPECT_NEAR(vessel_->state().vrot.z, 0.0, 1e-12);
}

TEST_F(ThrusterClusterTest, ASecondVesselGetsItsOwnClusterAndRegistersTheTextureAgain) {
  // The fixture's own vessel was made before this, so its creation calls stay out of the list.
  Trace().Enable(true);
  sim::Vessel* second = CreateVessel("Tanker-2");
  ASSERT_NE(second, nullptr);
  Strings calls;  // the cluster's creation calls, a group with its type: "CreateThrusterGroup,7)"
  for (const std::string& e : Trace().entries()) {
    std::string name = e.substr(0, e.find('('));
    if (name == "CreateThrusterGroup") {
      // The text from the last comma on is the final argument with its bracket, which tells groups
      // apart without depending on the handles before it.
      calls.push_back(name + e.substr(e.rfind(',')));
    } else if (name == "oapiRegisterExhaustTexture" || name == "CreateThruster" || name == "AddExhaust") {
      calls.push_back(name);
    }
  }
  // One registration, then four blocks: thrusters, their exhausts, their groups.
  Strings expected = {"oapiRegisterExhaustTexture"};
  // Rows with two groups leave their other two entries null, so the loop must stop at group_count
  // before it builds a string from one.
  const char* groups[4][4] = {{",7)", ",8)", ",11)", ",12)"},
                              {",9)", ",10)"},
                              {",5)", ",6)", ",13)", ",14)"},
                              {",3)", ",4)"}};
  const int group_count[4] = {4, 2, 4, 2};
  for (int b = 0; b < 4; ++b) {
    for (int i = 0; i < 4; ++i) expected.push_back("CreateThruster");
    for (int i = 0; i < 4; ++i) expected.push_back("AddExhaust");
    for (int g = 0; g < group_count[b]; ++g) expected.push_back(std::string("CreateThrusterGroup") + groups[b][g]);
  }
  // Comparing the whole list catches a missing, extra or misplaced call in one go.
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(second->thrusters.size(), 16u);
  for (const auto& t : second->thrusters) EXPECT_EQ(t->resource, second->resources[0].get());
  // The second vessel has thruster objects of its own, so firing one craft's cluster leaves the
  // other's levels alone.
  EXPECT_NE(second->thrusters[0].get(), vessel_->thrusters[0].get());
}

}  // namespace
}  // namespace vxtest
