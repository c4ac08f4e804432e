// Script events as the program applies them: where an unaddressed event goes, and the warnings for
// input that would otherwise do nothing without a word.
#include <gtest/gtest.h>

#include "sim/files/file_util.h"
#include "tests/fixtures/program_runner.h"
#include "tests/fixtures/trace_table.h"

namespace vxtest {
namespace {

const char kTwoTankers[] = "BEGIN_SHIPS\nA:VELTRIX\nEND\nB:VELTRIX\nEND\nEND_SHIPS\n";

TEST(ScriptEventsTest, AnEventWithoutAVesselGoesToTheFocusVessel) {
  std::string dir = ScratchDirForCurrentTest();
  WriteText(dir + "/two.scn", kTwoTankers);
  WriteText(dir + "/focus.inp",
            "0.5 key 25\n"  // A has the focus from the start
            "1.0 focus B\n"
            "1.5 key 25\n"    // B's pump key now
            "2.0 click 39\n"  // B's cockpit: its pump switch stows B's pipe
            "2.5 @A thrust forward 1\n");
  ProgramResult r = RunSim(
      {"run", dir + "/two.scn", "--script", dir + "/focus.inp", "--until", "3", "--trace", dir + "/t.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
  CsvTable trace = ReadTrace(dir + "/t.csv");
  ExpectPumpAt(trace, 0.52, "A", 3, 0.003);
  ExpectPumpAt(trace, 0.52, "B", 0, 0.0);
  ExpectPumpAt(trace, 1.52, "B", 3, 0.003);
  int stowing = trace.RowAt(2.02, "B"), deploying = trace.RowAt(2.02, "A"), last = trace.RowAt(3.0, "B");
  ASSERT_GE(stowing, 0);
  ASSERT_GE(deploying, 0);
  ASSERT_GE(last, 0);
  EXPECT_EQ(trace.Number(stowing, "pump_state"), 2);
  EXPECT_EQ(trace.Number(deploying, "pump_state"), 3);   // A's pipe still on its way out
  EXPECT_EQ(trace.Number(last, "propellant_kg"), 1080);  // B never thrusted
  EXPECT_LT(trace.Number(trace.RowAt(3.0, "A"), "propellant_kg"), 1080);
}

TEST(ScriptEventsTest, InputThatWouldDoNothingIsWarnedAtItsFileAndLine) {
  std::string dir = ScratchDirForCurrentTest();
  struct Case {
    const char* item;    // a line in vessel A, at line 3 of the scenario
    const char* script;  // one event, at line 1 of the script
    std::string warning;
  };
  const Case cases[] = {
      {"POSITION 20 0 5", "",
       "two.scn:3: item 'POSITION' of vessel 'A' is read by neither the host nor module "
       "VELTRIX, ignored"},
      {"pos 1 2 3", "", "two.scn:3: item 'pos' of vessel 'A' is read by neither the host nor module VELTRIX, ignored"},
      {"POS 1 2 3", "0.5 click 99", "events.inp:1: click 99: A's cockpit has no click area 99, ignored"},
      {"POS 1 2 3", "0.5 click-at 5000 5000",
       "events.inp:1: click-at 5000 5000 reaches no click area of A's cockpit, ignored"},
      // One click is one mouse event of the host's set that the area's mask (65) holds: the replay
      // flag, several events at once or a value beyond the set reach nothing.
      {"POS 1 2 3", "0.5 click 39 2",
       "events.inp:1: click 39 2: area 39 does not take mouse event 2 (one event, "
       "1 2 4 8 16 or 32, that its mask 65 holds), ignored"},
      {"POS 1 2 3", "0.5 click 39 64", "events.inp:1: click 39 64: area 39 does not take mouse event 64"},
      {"POS 1 2 3", "0.5 click 39 65", "events.inp:1: click 39 65: area 39 does not take mouse event 65"},
      {"POS 1 2 3", "0.5 click 39 3", "events.inp:1: click 39 3: area 39 does not take mouse event 3"},
      {"POS 1 2 3", "0.5 click 39 0x7fffffff", "events.inp:1: click 39 2147483647: area 39 does not take"},
      {"POS 1 2 3", "0.5 click 7 5", "events.inp:1: click 7 5: area 7 does not take mouse event 5"},
      {"POS 1 2 3", "0.5 @B click 39", "events.inp:1: the cockpit is A's, click ignored"},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string run = ScratchDir("case-" + std::to_string(n++));
    WriteText(run + "/two.scn",
              std::string("BEGIN_SHIPS\nA:VELTRIX\n  ") + c.item + "\nEND\nB:VELTRIX\nEND\nEND_SHIPS\n");
    WriteText(run + "/events.inp", c.script);
    ProgramResult r = RunSim({"run", run + "/two.scn", "--script", run + "/events.inp", "--until", "1", "--save",
                              run + "/out.scn", "--trace", run + "/trace.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string expected = "warning: " + run + "/" + c.warning;
    EXPECT_NE(r.err.find(expected), std::string::npos) << expected << "\n" << r.err;
    EXPECT_EQ(r.err.find("warning"), r.err.rfind("warning")) << r.err;  // that one warning only
    // Nothing reached the craft: its pump never moved.
    EXPECT_EQ(ReadText(run + "/out.scn").find("PIPE"), std::string::npos) << c.script;
  }
}

TEST(ScriptEventsTest, TheDemoFlightGivesNoWarning) {
  std::string flights = sim::ProgramDirectory() + "/flights";
  std::string dir = ScratchDirForCurrentTest();
  // Its mid-flight save names a plain file: into this test's folder, not the program's.
  std::string script = ReadText(flights + "/demo.inp");
  std::size_t save = script.find(" save midflight.scn");
  ASSERT_NE(save, std::string::npos);
  script.replace(save, 19, " save " + dir + "/midflight.scn");
  WriteText(dir + "/demo.inp", script);
  ProgramResult r = RunSim(
      {"run", flights + "/demo.scn", "--script", dir + "/demo.inp", "--until", "24", "--save", dir + "/final.scn"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
  EXPECT_TRUE(Exists(dir + "/midflight.scn"));
}

}  // namespace
}  // namespace vxtest
