// The fleet's layout: state that follows its vessel through the list and the step set, resting vessels that
// wake on any write and step exactly as if they had never rested, and the pass's finite check.
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/world/fleet.h"
#include "sim/world/physics.h"
#include "sim/world/thruster_groups.h"
#include "tests/fixtures/cluster_vessel.h"
#include "tests/fixtures/reference_step.h"

namespace {

const double kDt = 0.02;

// NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): 18 doubles without padding; the bits are the point
bool SameBits(const sim::Kinematics& a, const sim::Kinematics& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(FleetTest, StateFollowsItsVesselThroughTheListAndTheStepSetAndLeavesWithIt) {
  sim::Fleet fleet;
  sim::Physics physics;
  sim::Vessel* a = fleet.Add(vxtest::MakeClusterVessel("A"));
  sim::Vessel* b = fleet.Add(vxtest::MakeClusterVessel("B"));
  sim::Vessel* c = fleet.Add(vxtest::MakeClusterVessel("C"));
  b->mutable_state().pos = {7, 8, 9};
  c->mutable_state().pos = {-70, 0, 0};
  c->mutable_state().vel = {0.5, 0, 0};
  physics.Step(fleet, kDt);  // A and B rest, C drifts
  ASSERT_EQ(fleet.awake(), 1u);
  EXPECT_EQ(&fleet.awake_vessel(0), c);

  std::unique_ptr<sim::Vessel> gone = fleet.Remove(0);  // B and C move up
  EXPECT_EQ(b->list_index(), 0u);
  EXPECT_EQ(c->list_index(), 1u);
  EXPECT_EQ(b->state().pos.z, 9);
  EXPECT_EQ(c->state().vel.x, 0.5);
  EXPECT_EQ(gone.get(), a);
  EXPECT_EQ(gone->fleet(), nullptr);  // out of the fleet, its state with it
  gone->mutable_state().pos.x = 1;
  EXPECT_EQ(gone->state().pos.x, 1);

  // A write to a resting vessel moves it into the awake range; one taken in comes in awake.
  b->mutable_state().vel.y = 1;
  EXPECT_EQ(fleet.awake(), 2u);
  sim::Vessel* d = fleet.Insert(0, vxtest::MakeClusterVessel("D"));
  EXPECT_EQ(fleet.awake(), 3u);
  EXPECT_EQ(&fleet.vessel(0), d);
  EXPECT_EQ(b->list_index(), 1u);
  EXPECT_EQ(b->state().pos.z, 9);
  EXPECT_EQ(b->state().vel.y, 1);
  EXPECT_EQ(c->state().vel.x, 0.5);
  fleet.Reserve(1000);  // the arrays move: every state still its vessel's
  EXPECT_EQ(b->state().pos.z, 9);
  EXPECT_EQ(c->state().pos.x, -70 + 0.5 * kDt);
}

// A world of one resting vessel beside a moving one, and the same world stepped without rest.
struct RestWorlds {
  sim::Fleet fleet;
  std::vector<std::unique_ptr<sim::Vessel>> reference;
  sim::Physics physics;
  vxtest::ReferenceStep reference_step;

  RestWorlds() {
    for (int k = 0; k < 2; ++k) {
      auto rest = vxtest::MakeClusterVessel("Rest");
      auto drift = vxtest::MakeClusterVessel("Drift");
      drift->mutable_state().pos = {50, 0, 0};
      drift->mutable_state().vel = {0.1, 0, 0};
      if (k == 0) {
        fleet.Add(std::move(rest));
        fleet.Add(std::move(drift));
      } else {
        reference.push_back(std::move(rest));
        reference.push_back(std::move(drift));
      }
    }
  }
  void Step(double dt) {
    physics.Step(fleet, dt);
    reference_step.Step(reference, dt);
  }
  bool Same() const {
    for (std::size_t i = 0; i < reference.size(); ++i) {
      if (!SameBits(fleet.vessel(i).state(), reference[i]->state())) return false;
    }
    return true;
  }
};

TEST(FleetTest, AVesselAtRestWakesOnEveryWriteAndStepsAsIfItHadNeverRested) {
  struct Case {
    const char* what;
    std::function<void(sim::Vessel&)> write;
  } cases[] = {
      {"position", [](sim::Vessel& v) { v.mutable_state().pos.y = 3; }},
      {"velocity",
       [](sim::Vessel& v) {
         v.mutable_state().vel = {0, 0, -0.5};
       }},
      {"turn rate",
       [](sim::Vessel& v) {
         v.mutable_state().vrot = {0.01, 0, 0};
       }},
      {"attitude",
       [](sim::Vessel& v) {
         v.mutable_state().rot = sim::Mat3{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
       }},
      {"a thruster lit", [](sim::Vessel& v) { sim::SetGroupLevel(v, THGROUP_ATT_PITCHUP, 0.5); }},
      {"the empty mass", [](sim::Vessel& v) { v.Redefine([](sim::Definition& d) { d.empty_mass = 10; }); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RestWorlds worlds;
    for (int i = 0; i < 3; ++i) worlds.Step(kDt);
    ASSERT_TRUE(worlds.fleet.Resting(0, kDt));
    EXPECT_FALSE(worlds.fleet.Resting(1, kDt));     // it drifts
    EXPECT_TRUE(worlds.fleet.Resting(0, kDt / 3));  // any step would leave it as it is
    for (double bad : {0.0, -kDt, std::nan(""), HUGE_VAL}) EXPECT_FALSE(worlds.fleet.Resting(0, bad)) << bad;
    c.write(worlds.fleet.vessel(0));
    c.write(*worlds.reference[0]);
    EXPECT_FALSE(worlds.fleet.Resting(0, kDt));
    for (int i = 0; i < 20; ++i) {
      worlds.Step(kDt);
      ASSERT_TRUE(worlds.Same()) << "step " << i;
    }
  }
}

TEST(FleetTest, AVesselAtRestStaysSoAtAnyStepLengthAndIsSteppedAgainAfterAVesselBeforeItLeaves) {
  RestWorlds worlds;
  for (int i = 0; i < 3; ++i) worlds.Step(kDt);
  ASSERT_TRUE(worlds.fleet.Resting(0, kDt));
  for (double dt : {kDt / 2, 0.019999999999999574, 7.0}) {  // a flight's steps vary in their last bits
    worlds.Step(dt);
    EXPECT_TRUE(worlds.Same()) << dt;
  }
  EXPECT_TRUE(worlds.fleet.Resting(0, kDt / 2));

  // The drifting one goes, a resting one comes before the first: each place in the list is stepped again.
  worlds.fleet.Remove(1);
  worlds.reference.pop_back();
  auto front = vxtest::MakeClusterVessel("Front");
  front->mutable_state().pos = {-50, 0, 0};
  auto front_copy = vxtest::MakeClusterVessel("Front");
  front_copy->mutable_state().pos = {-50, 0, 0};
  worlds.fleet.Insert(0, std::move(front));
  worlds.reference.insert(worlds.reference.begin(), std::move(front_copy));
  worlds.Step(kDt / 2);
  EXPECT_TRUE(worlds.Same());
  EXPECT_TRUE(worlds.fleet.Resting(0, kDt / 2));
  EXPECT_TRUE(worlds.fleet.Resting(1, kDt / 2));
}

// Any one of the eighteen numbers of pose and motion, or the tank, that is not finite makes the vessel
// not finite; the largest finite values do not.
TEST(FleetTest, EveryNumberOfPoseMotionAndTankCountsInTheFiniteCheck) {
  const double kBad[] = {std::nan(""), INFINITY, -INFINITY};
  for (double bad : kBad) {
    for (int field = 0; field <= 18; ++field) {
      auto v = vxtest::MakeClusterVessel("A");
      double numbers[18];
      std::memcpy(numbers, &v->state(), sizeof numbers);
      for (double& x : numbers) x = 1.7e308;
      if (field < 18) numbers[field] = bad;
      std::memcpy(&v->mutable_state(), numbers, sizeof numbers);
      if (field == 18) v->resources[0]->mass = bad;
      EXPECT_FALSE(v->Finite()) << "number " << field << " = " << bad;
    }
  }
  auto v = vxtest::MakeClusterVessel("A");
  double numbers[18];
  for (double& x : numbers) x = -1.7e308;
  std::memcpy(&v->mutable_state(), numbers, sizeof numbers);
  EXPECT_TRUE(v->Finite());
}

TEST(FleetTest, ThePassNotesWhatIsNotFiniteAndAWriteAfterItMakesThatUnknown) {
  sim::Fleet fleet;
  sim::Physics physics;
  fleet.Add(vxtest::MakeClusterVessel("A"));
  sim::Vessel* b = fleet.Add(vxtest::MakeClusterVessel("B"));
  b->mutable_state().pos = {100, 0, 0};
  EXPECT_FALSE(fleet.FiniteKnown());  // no pass yet
  physics.Step(fleet, kDt);
  EXPECT_TRUE(fleet.FiniteKnown());
  EXPECT_EQ(fleet.non_finite(), 0u);

  b->mutable_state().vel.y = std::nan("");
  EXPECT_FALSE(fleet.FiniteKnown());
  physics.Step(fleet, kDt);
  ASSERT_TRUE(fleet.FiniteKnown());
  EXPECT_EQ(fleet.non_finite(), 1u);
  EXPECT_TRUE(b->step_state().non_finite);
  physics.Step(fleet, kDt);  // still counted once
  EXPECT_EQ(fleet.non_finite(), 1u);

  b->mutable_state() = sim::Kinematics{};  // mended
  physics.Step(fleet, kDt);
  EXPECT_EQ(fleet.non_finite(), 0u);
  b->mutable_state().pos.x = std::nan("");
  physics.Step(fleet, kDt);
  fleet.Remove(1);  // the count leaves with it
  EXPECT_EQ(fleet.non_finite(), 0u);
}

}  // namespace
