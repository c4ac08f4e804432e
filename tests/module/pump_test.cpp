// The pump pipe: its key, its four states, its motion per step and its animation.
#include <cmath>
#include <string>

#include "tests/fixtures/alloc_tracker.h"
#include "tests/fixtures/pump_fixture.h"

namespace vxtest {
namespace {

using Strings = std::vector<std::string>;

// Each test begins with a fresh craft, its pipe locked at position 0. Tests then press the key or
// write pumpState and pipePos directly to start from elsewhere in the stroke.
class PumpTest : public PumpOnBothPaths {
 protected:
  void SetUp() override { SetUpCraft(); }
};
INSTANTIATE_TEST_SUITE_P(BothLoadPaths, PumpTest, ::testing::Values(LoadPath::kLinked, LoadPath::kLoaded),
                         LoadPathName);

// Allocations are counted in this program's operator new: only the module linked in uses it.
class LinkedPumpTest : public PumpFixture {
 protected:
  void SetUp() override { SetUpCraft(); }
};

// The stroke runs from 0 to 1 at 0.15 a second, so a step of 0.1 s adds 0.015 and 66 steps reach
// 0.99. Arrival takes one step more than the travel, because a step ends the motion only if it
// begins at the stop.
TEST_P(PumpTest, DeploysAtTenthSecondStepsAndArrivesOneStepAfterReachingTheStop) {
  EXPECT_EQ(PressPumpKey(), 1);
  EXPECT_EQ(state(), PUMP_DEPLOY);
  EXPECT_EQ(Events(), Strings{"PIPE/OUT"});
  for (int k = 1; k <= 66; ++k) {
    Step(0.1);
    ASSERT_NEAR(pos(), 0.015 * k, 1e-9) << "step " << k;
    ASSERT_EQ(state(), PUMP_DEPLOY);
  }
  Step(0.1);  // the sum would pass 1.0: clamped, still moving
  EXPECT_EQ(pos(), 1.0);
  EXPECT_EQ(state(), PUMP_DEPLOY);
  Step(0.1);
  EXPECT_EQ(pos(), 1.0);
  EXPECT_EQ(state(), PUMP_READY);
  EXPECT_EQ(anim(), 1.0);
  EXPECT_EQ(Events(), Strings{"PIPE/OUT"});  // arrival is not recorded
}

TEST_P(PumpTest, RetractsAtOneSecondStepsFromReady) {
  craft().pump.state = PUMP_READY;
  craft().pump.pos = 1.0;
  PressPumpKey();
  EXPECT_EQ(state(), PUMP_RETRACT);
  const double expected[] = {0.85, 0.70, 0.55, 0.40, 0.25, 0.10};
  for (double e : expected) {
    Step(1.0);
    EXPECT_NEAR(pos(), e, 1e-9);
    EXPECT_EQ(state(), PUMP_RETRACT);
  }
  Step(1.0);
  EXPECT_EQ(pos(), 0.0);
  EXPECT_EQ(state(), PUMP_RETRACT);
  Step(1.0);
  EXPECT_EQ(pos(), 0.0);
  EXPECT_EQ(state(), PUMP_LOCKED);
  EXPECT_EQ(Events(), Strings{"PIPE/IN"});
}

// Positions whose last step lands exactly on the stop or a hair from it: the step that locks is the
// one double arithmetic gives, on every target (with 80-bit intermediates the DLL locked a step apart).
TEST_P(PumpTest, RetractionFromSavedPositionsLocksAtTheSameStepOnEveryTarget) {
  struct Case {
    const char* line;
    double dt;
    int locking_step;
  };
  const Case cases[] = {
      {"PIPE 2 0.1500", 0.1, 12},  // ten steps of 0.015 leave a hair, clamped at the eleventh
      {"PIPE 2 0.003", 0.02, 2},   // one step of 0.003 reaches 0 exactly
      {"PIPE 2 0.006", 0.02, 3},
  };
  for (const Case& c : cases) {
    NewSession();
    SetUpCraft({c.line});
    ASSERT_EQ(state(), PUMP_RETRACT) << c.line;
    int step = 0;
    while (state() == PUMP_RETRACT && step < 100) {
      Step(c.dt);
      ++step;
    }
    EXPECT_EQ(state(), PUMP_LOCKED) << c.line;
    EXPECT_EQ(step, c.locking_step) << c.line;
    EXPECT_EQ(pos(), 0.0) << c.line;
  }
}

// Retracting, the key or the pump switch sends the pipe out again from where it is.
TEST_P(PumpTest, KeyOrSwitchWhileRetractingDeploysFromWhereThePipeIs) {
  for (const char* how : {"key", "switch"}) {
    NewSession();
    SetUpCraft({"PIPE 2 0.4"});
    if (std::string(how) == "key") {
      EXPECT_EQ(PressPumpKey(), 1);
    } else {
      VECTOR3 point = _V(0, 0, 0);
      EXPECT_TRUE(craft().clbkVCMouseEvent(39, PANEL_MOUSE_LBDOWN, point));
    }
    EXPECT_EQ(state(), PUMP_DEPLOY) << how;
    EXPECT_EQ(pos(), 0.4) << how;
    EXPECT_EQ(Events(), Strings{"PIPE/OUT"}) << how;
    Step(1.0);
    EXPECT_NEAR(pos(), 0.55, 1e-12) << how;
    EXPECT_EQ(state(), PUMP_DEPLOY) << how;
  }
}

TEST_P(PumpTest, PressMidStrokeReversesWhereThePipeIs) {
  craft().pump.state = PUMP_DEPLOY;
  craft().pump.pos = 0.4;
  PressPumpKey();
  EXPECT_EQ(state(), PUMP_RETRACT);
  EXPECT_EQ(pos(), 0.4);
  EXPECT_EQ(Events(), Strings{"PIPE/IN"});
  Step(1.0);
  EXPECT_NEAR(pos(), 0.25, 1e-12);
}

TEST_P(PumpTest, TwoPressesBeforeAStepRecordBothAndLockWithoutMoving) {
  // The second press finds the pipe deploying and reverses it, still at 0. It is then retracting
  // at its own stop, so the first step locks it.
  PressPumpKey();
  PressPumpKey();
  EXPECT_EQ(Events(), (Strings{"PIPE/OUT", "PIPE/IN"}));
  EXPECT_EQ(state(), PUMP_RETRACT);
  EXPECT_EQ(pos(), 0.0);
  Trace().Enable(true);
  Step(0.1);
  EXPECT_EQ(state(), PUMP_LOCKED);
  EXPECT_EQ(pos(), 0.0);
  EXPECT_EQ(TraceStartingWith("SetAnimation"), Strings{"SetAnimation(0,0)"});  // the arriving step shows it
  Step(0.1);
  EXPECT_EQ(TraceStartingWith("SetAnimation").size(), 1u);  // a resting pipe is left alone
}

TEST_P(PumpTest, KeysThatDoNothing) {
  struct Case {
    const char* what;
    DWORD key;
    bool down;
    bool replay;
    // How often the craft asks the host whether a replay is running. A release asks nothing, while
    // another key pressed does ask: the question comes after the test for a press and before the
    // test for the key.
    std::size_t playback_asked;
  };
  const Case cases[] = {
      {"released pump key", 25, false, false, 0},       {"other key pressed", 24, true, false, 1},
      {"other key released", 26, false, false, 0},      {"pump key during a replay", 25, true, true, 1},
      {"released during a replay", 25, false, true, 0},
  };
  for (const Case& c : cases) {
    Sim().flight_log().set_playback(c.replay);
    Trace().Clear();
    Trace().Enable(true);
    // Zero tells the host that the key was not used.
    EXPECT_EQ(Sim().module_host().PressKey(vessel_, c.key, c.down), 0) << c.what;
    Trace().Enable(false);
    EXPECT_EQ(state(), PUMP_LOCKED) << c.what;
    EXPECT_TRUE(Events().empty()) << c.what;
    EXPECT_EQ(TraceStartingWith("Playback").size(), c.playback_asked) << c.what;
  }
}

TEST_P(PumpTest, StepOfZeroSecondsReappliesButStillEndsAMotionAtItsStop) {
  craft().pump.state = PUMP_DEPLOY;
  craft().pump.pos = 0.4;
  Trace().Enable(true);
  Step(0.0);
  EXPECT_EQ(pos(), 0.4);
  EXPECT_EQ(state(), PUMP_DEPLOY);
  EXPECT_EQ(TraceStartingWith("SetAnimation"), Strings{"SetAnimation(0,0.4)"});
  craft().pump.pos = 1.0;
  Step(0.0);
  EXPECT_EQ(state(), PUMP_READY);
  // The arriving step shows the pipe too, as every step that begins moving does.
  EXPECT_EQ(TraceStartingWith("SetAnimation"), (Strings{"SetAnimation(0,0.4)", "SetAnimation(0,1)"}));
}

TEST_P(PumpTest, StatesOutsideTheFourAndPositionsOutsideTheStroke) {
  struct Case {
    const char* what;
    int state;
    double pos;
    double dt;
    int state_after;
    double pos_after;
  };
  const Case cases[] = {
      {"negative state rests", -1, 0.3, 1.0, -1, 0.3},
      {"state above 3 moves out", 7, 0.3, 1.0, 7, 0.45},
      {"state above 3 ends ready", 7, 1.0, 1.0, PUMP_READY, 1.0},
      {"deploying beyond the stop ends at once", PUMP_DEPLOY, 1.5, 1.0, PUMP_READY, 1.5},
      {"retracting beyond the stop ends at once", PUMP_RETRACT, -0.5, 1.0, PUMP_LOCKED, -0.5},
      {"deploying from beyond the far stop travels", PUMP_DEPLOY, -0.5, 1.0, PUMP_DEPLOY, -0.35},
      {"retracting from beyond the far stop travels", PUMP_RETRACT, 1.5, 1.0, PUMP_RETRACT, 1.35},
      {"clamped at the far stop", PUMP_DEPLOY, 0.95, 1.0, PUMP_DEPLOY, 1.0},
      // Arrival is a position at the stop, not near it: a hair away is clamped first.
      {"a hair out is clamped in, still moving", PUMP_RETRACT, 1e-300, 1.0, PUMP_RETRACT, 0.0},
      {"a hair in is clamped out, still moving", PUMP_DEPLOY, 1 - 1e-16, 1.0, PUMP_DEPLOY, 1.0},
  };
  for (const Case& c : cases) {
    craft().pump.state = c.state;
    craft().pump.pos = c.pos;
    Step(c.dt);
    EXPECT_EQ(state(), c.state_after) << c.what;
    EXPECT_NEAR(pos(), c.pos_after, 1e-12) << c.what;
  }
  for (int odd : {-1, 4, 7, 1000}) {
    craft().pump.state = odd;
    craft().pump.Toggle(craft());
    EXPECT_EQ(state(), PUMP_RETRACT) << odd;
  }
}

// Both vessels point to one transform object, so how far the pipe is out has to be kept per
// vessel; moving the first must leave the second stowed.
TEST_P(PumpTest, TwoVesselsShareOneTransformAndAnimateApart) {
  sim::Vessel* other = CreateVessel("Tanker-2");
  ASSERT_NE(other, nullptr);
  const MGROUP_TRANSFORM* shared = vessel_->animations[0].components[0]->transform;
  EXPECT_EQ(other->animations[0].components[0]->transform, shared);
  EXPECT_EQ(shared->Type(), MGROUP_TRANSFORM::TRANSLATE);
  EXPECT_EQ(shared->mesh, 0u);
  ASSERT_EQ(shared->ngrp, 1u);
  EXPECT_EQ(shared->grp[0], 13u);

  PressPumpKey();
  for (int i = 0; i < 20; ++i) Step(0.1);
  // Twenty steps of 0.1 s put the pipe at 0.3 of its stroke, and the full stroke shifts the group
  // by -1.02 along z: -0.306.
  EXPECT_NEAR(vessel_->GroupShift(0, 13).z, -1.02 * 0.3, 1e-9);
  EXPECT_EQ(vessel_->GroupShift(0, 13).x, 0.0);
  EXPECT_EQ(other->GroupShift(0, 13).z, 0.0);
  EXPECT_EQ(vessel_->GroupShift(0, 12).z, 0.0);  // only the pipe moves
  // The posed vertices are compared as well, so the shift must reach the mesh and not just the
  // computed value.
  std::vector<sim::MeshVertex> pipe = vessel_->PosedGroup(0, 13);
  std::vector<sim::MeshVertex> stowed = other->PosedGroup(0, 13);
  ASSERT_FALSE(pipe.empty());
  EXPECT_NEAR(pipe[0].pos.z - stowed[0].pos.z, -1.02 * 0.3, 1e-9);
}

TEST_F(LinkedPumpTest, PipeStepAllocatesNothing) {
  craft().pump.state = PUMP_DEPLOY;
  craft().pump.pos = 0.0;
  craft().clbkPostStep(0, 0.001, 0);  // warm up
  AllocCounts before = Allocations();
  for (int i = 0; i < 1000; ++i) craft().clbkPostStep(0, 0.001, 0);
  AllocCounts after = Allocations();
  EXPECT_EQ(after.news, before.news);
  EXPECT_NEAR(pos(), 0.15 * 1.001, 1e-9);
}

}  // namespace
}  // namespace vxtest
