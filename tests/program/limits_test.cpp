// Runs that cannot run away: a bounded number of steps, and a flight stopped when its numbers are lost.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/files/file_util.h"
#include "sim/program/flight.h"
#include "sim/program/step_count.h"
#include "sim/world/vessel.h"
#include "tests/fixtures/program_runner.h"

namespace vxtest {
namespace {

std::string Demo() { return sim::ProgramDirectory() + "/flights/demo.scn"; }

TEST(StepCountTest, StepsReachUntilAndStayWithinTheLimits) {
  struct Case {
    double until, dt;
    long steps;  // -1: refused
  };
  const Case cases[] = {
      {10, 0.02, 500},
      {1, 0.3, 4},  // the last step cut short
      {0.01, 0.02, 1},
      {2e6, 0.02, 100000000},  // the most a run may take
      {2.0000001e6, 0.02, -1},
      {1e9, 10, 100000000},
      {1.0000001e9, 1e9, -1},  // longer than a run may last, in few steps
      {1e308, 0.02, -1},       // the quotient is infinite
      {10, 1e-300, -1},
      {1e17, 0.001, -1},
  };
  for (const Case& c : cases) {
    long steps = -7;
    std::string error;
    const bool ok = sim::CountSteps(c.until, c.dt, &steps, &error);
    EXPECT_EQ(ok, c.steps >= 0) << c.until << " " << c.dt;
    if (ok) {
      EXPECT_EQ(steps, c.steps) << c.until << " " << c.dt;
    }
  }
}

TEST(StepCountTest, ATooLongRunExitsWithTwoNamingUntilAndDt) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--until", "1e308"}, "--until 1e+308 is more than the 1e+09 s a run may last (with --dt 0.02)"},
      {{"--until", "1e12"}, "--until 1e+12 is more than the 1e+09 s a run may last (with --dt 0.02)"},
      {{"--dt", "1e-300"}, "--until 10 with --dt 1e-300 makes 1e+301 steps, more than the 100000000"},
      {{"--until", "1e8", "--dt", "0.5"}, "--until 1e+08 with --dt 0.5 makes 2e+08 steps, more than the 100000000"},
  };
  for (const Case& c : cases) {
    const std::string dir = ScratchDir("run");
    std::vector<std::string> args = {"run", Demo(), "--save", dir + "/out.scn", "--quiet"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramResult r = RunSim(args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(dir + "/out.scn"));
  }
}

TEST(FiniteStateTest, AFlightWhoseNumbersAreLostStopsNamingTheVesselAndTheTime) {
  const std::string dir = ScratchDirForCurrentTest();
  WriteText(dir + "/two.scn", "BEGIN_SHIPS\nA:VELTRIX\nEND\nB:VELTRIX\n  POS 100 0 0\nEND\nEND_SHIPS\n");
  sim::RunOptions options;
  options.scenario = dir + "/two.scn";
  options.until = 1;
  options.trace = dir + "/trace.csv";
  options.save = dir + "/out.scn";
  options.quiet = true;
  sim::FlightInputs inputs;
  std::string error;
  ASSERT_TRUE(sim::ReadFlightInputs(options, &inputs, &error)) << error;
  sim::Flight flight(options, std::move(inputs));
  ASSERT_TRUE(flight.SetUp(&error)) << error;
  // No input within the readers' limits gets here; a fault in the physics would.
  flight.simulation().world().FindVessel("B")->state.vel.y = std::nan("");

  EXPECT_FALSE(flight.Fly(50, &error));
  EXPECT_EQ(error, "vessel 'B' reached a position, velocity, attitude or turn rate that is not a finite number at "
                   "t = 0.0200 s; the run stops there");
  EXPECT_FALSE(Exists(options.save));
  // The start rows carry the NaN put in above; the step that made it is not traced.
  EXPECT_EQ(ReadText(options.trace).find("\n0.02,"), std::string::npos);
}

}  // namespace
}  // namespace vxtest
