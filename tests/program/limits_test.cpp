// Runs that cannot run away: a bounded number of steps, and a flight stopped when its numbers are lost.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include "sim/files/file_util.h"
#include "sim/flight/flight.h"
#include "sim/flight/step_count.h"
#include "sim/world/vessel.h"
#include "tests/fixtures/program_runner.h"
#include "tests/fixtures/trace_table.h"

namespace vxtest {
namespace {

std::string Demo() { return sim::ProgramDirectory() + "/flights/demo.scn"; }

TEST(StepCountTest, StepsReachUntilAndStayWithinTheLimits) {
  struct Case {
    double until, dt;
    long steps;  // -1: refused
  };
  const Case cases[] = {
      {10, 0.02, 500},         {1, 0.3, 4},   // the last step cut short
      {0.9, 0.3, 3},                          // 3 * 0.3 is 0.9 less an ulp: no sliver of a fourth step
      {0.01, 0.02, 1},         {1e-9, 1, 1},  // however short, a run longer than 0 flies a step
      {5e-324, 0.02, 1},       {0, 0.02, 0},
      {24, 0.02, 1200},        {0.3, 0.1, 3},  // 3 * 0.1 is above 0.3 by rounding: no fourth step of nothing
      {1 + 1e-12, 1, 2},                       // the time beyond the whole steps is flown
      {2e6, 0.02, 100000000},                  // the most a run may take
      {2.0000001e6, 0.02, -1}, {1e9, 10, 100000000},
      {1.0000001e9, 1e9, -1},  // longer than a run may last, in few steps
      {1e308, 0.02, -1},       // the quotient is infinite
      {10, 1e-300, -1},        {1e17, 0.001, -1},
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

// The shortest run still flies: one step, cut short at --until, traced after the start row.
TEST(StepCountTest, ARunJustLongerThanNothingFliesOneShortStep) {
  const std::string dir = ScratchDirForCurrentTest();
  ProgramResult r = RunSim({"run", Demo(), "--until", "1e-9", "--dt", "1", "--trace", dir + "/trace.csv", "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  CsvTable trace = ReadTrace(dir + "/trace.csv");
  ASSERT_EQ(trace.rows.size(), 2u);
  EXPECT_EQ(trace.Field(0, "t"), "0");
  EXPECT_EQ(trace.Field(1, "t"), "1e-09");
}

// Whole steps a rounding error short of --until end at it, without a sliver step after them.
TEST(StepCountTest, WholeStepsARoundingErrorShortEndAtUntil) {
  const std::string dir = ScratchDirForCurrentTest();
  ProgramResult r = RunSim({"run", Demo(), "--until", "0.9", "--dt", "0.3", "--trace", dir + "/trace.csv", "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  CsvTable trace = ReadTrace(dir + "/trace.csv");
  std::vector<std::string> times;
  for (std::size_t row = 0; row < trace.rows.size(); ++row) times.push_back(trace.Field(row, "t"));
  EXPECT_EQ(times, (std::vector<std::string>{"0", "0.3", "0.6", "0.9"}));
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
  flight.simulation().world().FindVessel("B")->mutable_state().vel.y = std::nan("");

  EXPECT_FALSE(flight.Fly(50, &error));
  const std::string stopped =
      "vessel 'B' reached a position, velocity, attitude or turn rate that is not a finite "
      "number at t = 0.0200 s; the run stops there; the trace so far is kept in ";
  ASSERT_EQ(error.compare(0, stopped.size(), stopped), 0) << error;
  EXPECT_FALSE(Exists(options.save));
  EXPECT_FALSE(Exists(options.trace));  // a failed run replaces no earlier trace
  // The start rows carry the NaN put in above; the step that made it is not traced.
  const std::string kept = ReadText(error.substr(stopped.size()));
  EXPECT_EQ(kept.compare(0, 2, "t,"), 0);
  EXPECT_EQ(kept.find("\n0.02,"), std::string::npos);
}

TEST(ScenarioEnvelopeTest, EverySaveLoadsBackAndAFlightBeyondTheReadersRangeStops) {
  struct Case {
    const char* items;  // vessel A's host items
    std::vector<std::string> args;
    const char* stopped;  // null: saved, and the save flies again; else what the status-1 message says
  };
  const Case cases[] = {
      {"POS 1e12 -1e12 1e12\n  VROT 1e5 -1e5 1e5", {"--until", "0.02"}, nullptr},
      {"POS -1e12 0 0\n  VEL 1e8 0 0", {"--until", "0.02"}, nullptr},
      {"ATT 1e6 -1e6 1e6\n  VEL 0 0 -1e8", {"--until", "0.02"}, nullptr},
      {"POS 999999999999 0 0\n  VEL 100 0 0",
       {"--until", "1"},
       "vessel 'A' reached a position (POS) beyond 1e+12 m at t = 0.0200 s, more than a scenario can hold"},
      {"VEL 2000 0 0",
       {"--until", "1e9", "--dt", "1000"},
       "vessel 'A' reached a position (POS) beyond 1e+12 m at t = 500001000.0000 s, more than a scenario can hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    const std::string dir = ScratchDir("case");
    WriteText(dir + "/a.scn", std::string("BEGIN_SHIPS\nA:VELTRIX\n  ") + c.items + "\nEND\nEND_SHIPS\n");
    std::vector<std::string> args = {"run", dir + "/a.scn", "--save", dir + "/saved.scn", "--quiet"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramResult r = RunSim(args);
    if (c.stopped) {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find(c.stopped), std::string::npos) << r.err;
      EXPECT_FALSE(Exists(dir + "/saved.scn"));
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.err;
    ProgramResult again = RunSim(
        {"run", dir + "/saved.scn", "--until", "0.02", "--save", dir + "/again.scn", "--quiet"});
    EXPECT_EQ(again.status, 0) << again.err << ReadText(dir + "/saved.scn");
  }
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VX_TEST_ASAN 1
#endif

// The sanitizer's runtime reserves more address space than any limit that would bind here.
#if !defined(_WIN32) && !defined(VX_TEST_ASAN)
TEST(OutOfMemoryTest, MemoryTheSystemRefusesEndsTheRunWithStatusOneAndOneLine) {
  const std::string dir = ScratchDirForCurrentTest();
  std::string fleet = "BEGIN_SHIPS\n";
  for (int i = 0; i < 150000; ++i) fleet += "V" + std::to_string(i) + ":VELTRIX\nEND\n";
  WriteText(dir + "/fleet.scn", fleet + "END_SHIPS\n");
  // A trace of 120,000 columns: diff keeps a count for each, some 40 MB.
  std::string header = "t,vessel", row = "0,A";
  for (int i = 0; i < 120000; ++i) header += ",c" + std::to_string(i), row += ",1";
  WriteText(dir + "/wide.csv", header + "\n" + row + "\n");
  struct Case {
    const char* what;
    std::string args;
    int limit_kb;  // the shell's limit on the program's address space
  };
  const Case cases[] = {
      // 150,000 vessels take some 450 MB.
      {"run", "run '" + dir + "/fleet.scn' --until 0.02 --save '" + dir + "/out.scn' --quiet", 200000},
      {"diff", "diff '" + dir + "/wide.csv' '" + dir + "/wide.csv'", 30000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string command = "ulimit -v " + std::to_string(c.limit_kb) + "; exec '" + sim::ProgramDirectory() +
                                "/veltrix-sim' " + c.args + " >/dev/null 2>'" + dir + "/err.txt'";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by a signal: " << (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(ReadText(dir + "/err.txt"),
              "veltrix-sim: out of memory: the program needed more than the system would give\n");
  }
  EXPECT_FALSE(Exists(dir + "/out.scn"));
}

// Runs the program on one tanker with `count` expectations under a limit of 200 MB of address space;
// its exit status.
int FlyExpectationsInLittleMemory(const std::string& dir, int count, const std::string& span) {
  WriteText(dir + "/one.scn", "BEGIN_SHIPS\nTanker-1:VELTRIX\nEND\nEND_SHIPS\n");
  std::string script;
  for (int i = 0; i < count; ++i)
    script += (span.empty() ? std::to_string(i / 3) + "..1e6" : span) + " expect docked == 0\n";
  WriteText(dir + "/many.inp", script);
  const std::string command = "ulimit -v 200000; exec '" + sim::ProgramDirectory() + "/veltrix-sim' run '" + dir +
                              "/one.scn' --script '" + dir + "/many.inp' --until 1 --junit '" + dir +
                              "/j.xml' --summary-json '" + dir + "/s.json' --quiet 2>'" + dir + "/err.txt'";
  const int raw = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(raw)) << "ended by a signal: " << (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(OutOfMemoryTest, ExpectationsNeedMemoryForTheirResultsOnlyAndBeyondItEndTheRunWithStatusOne) {
  // 150,000 results fit, outcome files and all: those are written a piece at a time, never held whole.
  const std::string fits = ScratchDir("fits");
  EXPECT_EQ(FlyExpectationsInLittleMemory(fits, 150000, "0..1e6"), 0) << ReadText(fits + "/err.txt");
  const std::string junit = ReadText(fits + "/j.xml"), json = ReadText(fits + "/s.json");
  EXPECT_NE(junit.find("tests=\"150000\" failures=\"0\""), std::string::npos) << junit.substr(0, 200);
  EXPECT_EQ(junit.substr(junit.size() - 14), "</testsuites>\n");
  EXPECT_NE(json.find("\"expectations_failed\": 0,\n  \"files\": ["), std::string::npos);
  EXPECT_EQ(json.substr(json.size() - 4), "]\n}\n");

  // 3,000,000 do not (2,000,000 fit, at some 75 bytes each): one line, status 1, no summary, no temporary
  // left, and the JUnit file is the error.
  const std::string dir = ScratchDir("beyond");
  EXPECT_EQ(FlyExpectationsInLittleMemory(dir, 3000000, ""), 1);
  EXPECT_EQ(ReadText(dir + "/err.txt"),
            "veltrix-sim: out of memory: the program needed more than the system would give\n");
  EXPECT_FALSE(Exists(dir + "/s.json"));
  if (Exists(dir + "/j.xml")) {
    EXPECT_NE(ReadText(dir + "/j.xml").find("<error message=\"out of memory"), std::string::npos);
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    EXPECT_NE(entry.path().extension(), ".tmp") << "a temporary left: " << entry.path();
  }
}
#endif

}  // namespace
}  // namespace vxtest
