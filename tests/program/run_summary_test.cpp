// What a run tells its user: the summary at the end and the progress bar's line.
#include <gtest/gtest.h>

#include <filesystem>

#include "sim/files/file_util.h"
#include "sim/flight/progress.h"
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

// The pump key raises one module event at 0.5 s; it is called recorded only when --record records it.
// The pipe's frames are one line, not one a frame.
TEST(RunSummaryTest, SaysRecordedEventsOnlyWhenRecordingAndThePipeFramesOnce) {
  const std::string dir = ScratchDirForCurrentTest();
  const std::string demo = sim::ProgramDirectory() + "/flights/demo.scn";
  WriteText(dir + "/pump.inp", "0.5 key 25\n");
  ProgramResult plain = RunSim({"run", demo, "--script", dir + "/pump.inp", "--until", "3"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out.rfind("flew 3.00 s in 150 steps; 1 module event(s); propellant", 0), 0u) << plain.out;
  ProgramResult recorded = RunSim({"run", demo, "--script", dir + "/pump.inp", "--until", "3", "--record", dir + "/rec",
                                   "--pipe-frames", dir + "/pipe"});
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  EXPECT_EQ(recorded.out.rfind("flew 3.00 s in 150 steps; 1 recorded event(s); propellant", 0), 0u) << recorded.out;
  int frames = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir + "/pipe")) frames += entry.is_regular_file();
  ASSERT_GT(frames, 1);
  // The folder as the program names it (under Wine with a drive letter).
  const std::string said = "\n  wrote " + std::to_string(frames) + " pipe frames in ";
  const std::size_t line = recorded.out.find(said);
  ASSERT_NE(line, std::string::npos) << recorded.out;
  std::string folder = recorded.out.substr(line, recorded.out.find('\n', line + 1) - line);
  if (!folder.empty() && folder.back() == '\r') folder.pop_back();  // standard output is text on Windows
  EXPECT_EQ(folder.substr(folder.size() - 6), "/pipe/") << recorded.out;
  EXPECT_EQ(recorded.out.find("-pipe-0001.png"), std::string::npos) << recorded.out;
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
    std::string line = sim::ProgressLine(c.done, c.total, c.elapsed, 160);
    EXPECT_NE(line.find(c.part), std::string::npos) << line;
  }
  // Nothing simulated yet: no rate to tell, and no division by it.
  EXPECT_EQ(sim::ProgressLine(0, 100, 1, 160).find("real time"), std::string::npos);
}

// The line never reaches the terminal's last column (where it would wrap): the bar narrows first, then
// the rate goes (and the bar takes the room back), then the line is cut.
TEST(RunSummaryTest, ProgressLineFitsTheTerminal) {
  struct Case {
    int columns;
    const char* line;
  };
  const Case cases[] = {
      {120, "[##########------------------------------]  25.0%  t = 25.0 of 100.0 s  50x real time, about 2 s left"},
      {80, "[####--------------]  25.0%  t = 25.0 of 100.0 s  50x real time, about 2 s left"},
      {72, "[##--------]  25.0%  t = 25.0 of 100.0 s  50x real time, about 2 s left"},
      {71, "[##########------------------------------]  25.0%  t = 25.0 of 100.0 s"},
      {30, "[##--------]  25.0%  t = 25.0"},
  };
  for (const Case& c : cases) {
    const std::string line = sim::ProgressLine(25, 100, 0.5, c.columns);
    EXPECT_EQ(line, c.line) << c.columns << " columns";
    EXPECT_LT(line.size(), static_cast<std::size_t>(c.columns));
  }
}

}  // namespace
}  // namespace vxtest
