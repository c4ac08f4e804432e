// What a run tells its user: the summary at the end and the progress bar's line.
#include <gtest/gtest.h>

#include "sim/program/progress.h"
#include "tests/fixtures/program_runner.h"

namespace vxtest {
namespace {

TEST(RunSummaryTest, NamesThePumpStateAndGivesWallTimeAndSpeed) {
  std::string dir = ScratchDirForCurrentTest();
  WriteText(dir + "/four.scn",
            "BEGIN_SHIPS\nL:VELTRIX\nEND\nR:VELTRIX\n  PIPE 1 1.0\nEND\nI:VELTRIX\n  PIPE 2 0.5\nEND\n"
            "D:VELTRIX\n  PIPE 3 0.25\nEND\nEND_SHIPS\n");
  ProgramResult r = RunSim({"run", dir + "/four.scn", "--until", "0.02"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* line : {"  L: pump state 0 LOCKED, pipe 0.0000,", "  R: pump state 1 READY, pipe 1.0000,",
                           "  I: pump state 2 RETRACT, pipe 0.4970,", "  D: pump state 3 DEPLOY, pipe 0.2530,"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
  }
  EXPECT_NE(r.out.find("\n  speed "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("x real time: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n  wall time "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" s in all, from start to the last file written"), std::string::npos) << r.out;
}

TEST(RunSummaryTest, ProgressLineShowsTheRateAndTheTimeLeft) {
  struct Case {
    double done, total, elapsed;
    const char* part;
  };
  const Case cases[] = {
      {25, 100, 0.5, "[##########------------------------------]  25.0%  t = 25.0 of 100.0 s"},
      {25, 100, 0.5, "  50x real time, about 2 s left"},  // 75 s more at 50 a second
      {3000, 100000, 1, "  3000x real time, about 32 s left"},
      {100, 400000, 1, "  100x real time, about 1 h 06 min left"},
      {10, 1000, 1, "  10x real time, about 1 min 39 s left"},
  };
  for (const Case& c : cases) {
    std::string line = sim::ProgressLine(c.done, c.total, c.elapsed);
    EXPECT_NE(line.find(c.part), std::string::npos) << line;
  }
  // Nothing simulated yet: no rate to tell, and no division by it.
  EXPECT_EQ(sim::ProgressLine(0, 100, 1).find("real time"), std::string::npos);
}

}  // namespace
}  // namespace vxtest
