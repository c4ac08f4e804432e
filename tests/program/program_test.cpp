// The program as its users meet it: its command line, its messages and the files it writes.
#include <gtest/gtest.h>

#include "sim/files/file_util.h"
#include "sim/files/scenario_file.h"
#include "tests/fixtures/program_runner.h"

namespace vxtest {
namespace {

std::string Demo() { return sim::ProgramDirectory() + "/data/Scenarios/demo.scn"; }

TEST(ProgramTest, DemoRunSavesAScenarioThatLoadsAgain) {
  std::string dir = ScratchDir("demo-save");
  std::string first = dir + "/out.scn", second = dir + "/again.scn";
  ProgramResult r = RunSim({"run", Demo(), "--until", "1", "--save", first, "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  sim::ScenarioFile saved;
  std::string error;
  ASSERT_TRUE(sim::ReadScenarioFile(first, &saved, &error)) << error;
  ASSERT_EQ(saved.ships.size(), 1u);
  EXPECT_EQ(saved.ships[0].name, "Tanker-1");
  EXPECT_EQ(saved.ships[0].class_name, "VELTRIX");

  ProgramResult again = RunSim({"run", first, "--until", "1", "--save", second, "--quiet"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(ReadText(second), ReadText(first));
}

TEST(ProgramTest, TraceHasARowPerVesselAfterEveryStep) {
  std::string dir = ScratchDir("trace");
  std::string scenario = dir + "/two.scn", trace = dir + "/trace.csv";
  WriteText(scenario, "BEGIN_SHIPS\nA:VELTRIX\nEND\nB:VELTRIX\nPIPE 3 0.5\nEND\nEND_SHIPS\n");
  ProgramResult r = RunSim({"run", scenario, "--until", "0.1", "--dt", "0.05", "--trace", trace, "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadText(trace),
            "t,vessel,pump_state,pipe_pos,pipe_anim,propellant_kg,docked\n"
            "0.0500,A,0,0.0000,0.0000,1080.000,0\n"
            "0.0500,B,3,0.5075,0.5075,1080.000,0\n"
            "0.1000,A,0,0.0000,0.0000,1080.000,0\n"
            "0.1000,B,3,0.5150,0.5150,1080.000,0\n");
}

TEST(ProgramTest, BadScenarioExitsWithTwoAtItsLineAndWritesNothing) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"BEGIN_SHIPS\nA:VELTRIX\nEND\n", ":3: missing END_SHIPS"},
      {"BEGIN_SHIPS\nA:VELTRIX\n", ":2: missing END for vessel 'A'"},
      {"HELLO\n", ":1: unexpected 'HELLO'"},
      {"BEGIN_SHIPS\nA-VELTRIX\nEND\nEND_SHIPS\n", ":2: expected NAME:CLASS"},
      {"BEGIN_SHIPS\nA:../VELTRIX\nEND\nEND_SHIPS\n", ":2: invalid class name"},
      {"BEGIN_SHIPS\nA:NOSUCH\nEND\nEND_SHIPS\n", ":2: cannot load module"},
      {"BEGIN_SHIPS\nA:VELTRIX\nEND\nA:VELTRIX\nEND\nEND_SHIPS\n", ":4: vessel 'A' is defined twice"},
      {"BEGIN_SHIPS\nA:VELTRIX\n  POS 1 2\nEND\nEND_SHIPS\n", ":3: POS needs three numbers"},
      {"BEGIN_SHIPS\nA:VELTRIX\n  PRPLEVEL 0:1.5\nEND\nEND_SHIPS\n", ":3: PRPLEVEL needs"},
      {"BEGIN_SHIPS\nA:VELTRIX\n  DOCKED B\nEND\nEND_SHIPS\n", ":3: DOCKED names unknown vessel 'B'"},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string dir = ScratchDir("bad-scenario-" + std::to_string(n++));
    std::string scenario = dir + "/bad.scn", save = dir + "/out.scn", trace = dir + "/trace.csv";
    WriteText(scenario, c.text);
    ProgramResult r = RunSim({"run", scenario, "--save", save, "--trace", trace, "--quiet"});
    EXPECT_EQ(r.status, 2) << c.text;
    EXPECT_NE(r.err.find(scenario + c.message), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(save));
    EXPECT_FALSE(Exists(trace));
  }
  ProgramResult missing = RunSim({"run", "/no/such/file.scn", "--quiet"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("/no/such/file.scn:0: cannot read scenario file"), std::string::npos);
}

}  // namespace
}  // namespace vxtest

namespace vxtest {
namespace {

// A flight with the pump out by key and back by the cockpit switch and thrust on three groups.
const char kPumpFlight[] =
    "0.5 thrust pitchup 1\n"
    "1.0 thrust pitchup 0\n"
    "1.0 key 25\n"
    "1.1 key 25 up\n"
    "2.0 thrust forward 0.5\n"
    "3.0 thrust forward 0\n"
    "9.0 click 39\n";

TEST(ProgramReplayTest, RecordedFlightReplaysToTheSameTimelineAndSavedItem) {
  std::string dir = ScratchDir("replay");
  WriteText(dir + "/flight.inp", kPumpFlight);
  ProgramResult recorded = RunSim({"run", Demo(), "--script", dir + "/flight.inp", "--until", "12", "--record",
                                   dir + "/rec", "--save", dir + "/recorded.scn", "--trace", dir + "/recorded.csv",
                                   "--quiet"});
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  EXPECT_EQ(ReadText(dir + "/rec/events.log"), "1 Tanker-1 PIPE OUT\n9 Tanker-1 PIPE IN\n");
  EXPECT_EQ(ReadText(dir + "/rec/inputs.log"),
            "0.5 Tanker-1 3 1\n1 Tanker-1 3 0\n2 Tanker-1 13 0.5\n3 Tanker-1 13 0\n");

  ProgramResult replayed = RunSim({"run", "--playback", dir + "/rec", "--until", "12", "--save",
                                   dir + "/replayed.scn", "--trace", dir + "/replayed.csv", "--quiet"});
  ASSERT_EQ(replayed.status, 0) << replayed.err;
  std::string trace = ReadText(dir + "/recorded.csv");
  EXPECT_NE(trace.find("\n9.0000,Tanker-1,1,1.0000,1.0000,"), std::string::npos);  // deployed by then
  EXPECT_NE(trace.find("\n9.0200,Tanker-1,2,0.9970,0.9970,"), std::string::npos);  // switch pressed
  EXPECT_EQ(ReadText(dir + "/replayed.csv"), trace);
  EXPECT_EQ(ReadText(dir + "/replayed.scn"), ReadText(dir + "/recorded.scn"));
  EXPECT_NE(ReadText(dir + "/recorded.scn").find("  PIPE 2 0.5500\n"), std::string::npos);
}

TEST(ProgramReplayTest, ThePumpKeyIsIgnoredDuringAReplayButTheSwitchIsNot) {
  std::string dir = ScratchDir("replay-live");
  WriteText(dir + "/quiet.inp", "0.5 thrust up 0.1\n");
  ASSERT_EQ(RunSim({"run", Demo(), "--script", dir + "/quiet.inp", "--until", "1", "--record", dir + "/rec",
                    "--quiet"})
                .status,
            0);
  WriteText(dir + "/live.inp", "0.2 key 25\n0.4 click 39\n");
  ProgramResult r = RunSim({"run", "--playback", dir + "/rec", "--script", dir + "/live.inp", "--until", "1",
                            "--trace", dir + "/t.csv", "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string trace = ReadText(dir + "/t.csv");
  EXPECT_NE(trace.find("\n0.4000,Tanker-1,0,0.0000,"), std::string::npos) << trace.substr(0, 400);
  EXPECT_NE(trace.find("\n0.4200,Tanker-1,3,0.0030,"), std::string::npos);
}

TEST(ProgramReplayTest, BadRecordingsAndCombinationsExitWithTwo) {
  std::string dir = ScratchDir("replay-bad");
  ASSERT_EQ(RunSim({"run", Demo(), "--until", "0.1", "--record", dir + "/rec", "--quiet"}).status, 0);
  WriteText(dir + "/rec/events.log", "1 Tanker-1 PIPE OUT\nabc\n");
  ProgramResult bad = RunSim({"run", "--playback", dir + "/rec", "--quiet"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("events.log:2: expected a time"), std::string::npos) << bad.err;
  WriteText(dir + "/rec/events.log", "1 Nobody PIPE OUT\n");
  bad = RunSim({"run", "--playback", dir + "/rec", "--quiet"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("unknown vessel 'Nobody'"), std::string::npos) << bad.err;
  bad = RunSim({"run", Demo(), "--playback", dir + "/rec", "--quiet"});
  EXPECT_EQ(bad.status, 2);
  bad = RunSim({"run", "--playback", dir + "/rec", "--record", dir + "/again", "--quiet"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_FALSE(Exists(dir + "/again"));
}

}  // namespace
}  // namespace vxtest

namespace vxtest {
namespace {

TEST(ProgramDockingTest, TheDemoPairDocksStaysDockedWhenSavedAndWhenLoadedAgain) {
  std::string dir = ScratchDir("docking");
  std::string data = sim::ProgramDirectory() + "/data";
  ProgramResult r = RunSim({"run", data + "/Scenarios/docking.scn", "--script", data + "/Scripts/docking.inp",
                            "--until", "20", "--trace", dir + "/trace.csv", "--save", dir + "/docked.scn", "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string trace = ReadText(dir + "/trace.csv");
  EXPECT_NE(trace.find("\n13.0000,Tanker-1,0,0.0000,0.0000,1079.602,0\n"), std::string::npos);
  EXPECT_NE(trace.find(",Tanker-2,0,0.0000,0.0000,1080.000,1\n"), std::string::npos);
  EXPECT_NE(trace.find("\n20.0000,Tanker-1,0,0.0000,0.0000,1079.602,1\n"), std::string::npos);
  std::string saved = ReadText(dir + "/docked.scn");
  EXPECT_NE(saved.find("  DOCKED Tanker-2\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("  DOCKED Tanker-1\n"), std::string::npos) << saved;

  ProgramResult again = RunSim({"run", dir + "/docked.scn", "--until", "1", "--trace", dir + "/again.csv", "--save",
                                dir + "/again.scn", "--quiet"});
  ASSERT_EQ(again.status, 0) << again.err;
  std::string again_trace = ReadText(dir + "/again.csv");
  EXPECT_NE(again_trace.find("\n0.0200,Tanker-1,0,0.0000,0.0000,1079.60"), std::string::npos) << again_trace;
  EXPECT_EQ(again_trace.find(",0\n"), std::string::npos);  // never undocked
  EXPECT_NE(ReadText(dir + "/again.scn").find("  DOCKED Tanker-2\n"), std::string::npos);
}

}  // namespace
}  // namespace vxtest

namespace vxtest {
namespace {

TEST(ProgramCockpitTest, ClickAtThePumpSwitchOnTheMapAndThePicturesWritten) {
  std::string dir = ScratchDir("click-at");
  WriteText(dir + "/click.inp", "0.1 click-at 722 162\n0.5 click-at 3 3\n");
  ProgramResult r = RunSim({"run", Demo(), "--script", dir + "/click.inp", "--until", "1", "--trace",
                            dir + "/t.csv", "--png", dir + "/png", "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string trace = ReadText(dir + "/t.csv");
  EXPECT_NE(trace.find("\n0.1200,Tanker-1,3,0.0030,"), std::string::npos) << trace.substr(0, 300);
  EXPECT_NE(trace.find("\n1.0000,Tanker-1,3,"), std::string::npos);  // the second click hit nothing
  for (const char* name : {"Tanker-1-tex5.png", "Tanker-1-tex6.png", "Tanker-1-vc.png", "Tanker-1-side.png"}) {
    EXPECT_EQ(ReadText(dir + "/png/" + name).compare(0, 8, "\x89PNG\r\n\x1a\n"), 0) << name;
  }
}

}  // namespace
}  // namespace vxtest

namespace vxtest {
namespace {

TEST(ProgramInputTest, BadScriptsAndMissingPiecesExitWithTwoAndWriteNothing) {
  struct Case {
    const char* script;  // null: no script
    std::vector<std::string> extra;
    const char* message;
  };
  std::string empty = ScratchDir("empty-folder");
  const Case cases[] = {
      {"1 key 25\nbanana\n", {}, "script.inp:2: "},
      {"1 @Nobody key 25\n", {}, "script.inp:1: unknown vessel 'Nobody'"},
      {"1 focus Nobody\n", {}, "script.inp:1: unknown vessel 'Nobody'"},
      {"2 key 25\n1 key 25\n", {}, "script.inp:2: time 1 is earlier than the event before it (2)"},
      {"1 thrust sideways 1\n", {}, "script.inp:1: "},
      {"1 thrust up 2\n", {}, "script.inp:1: "},
      {nullptr, {"--modules", empty}, "demo.scn:5: cannot load module"},
      {nullptr, {"--data", empty}, "demo.scn:5: a mesh of vessel 'Tanker-1' could not be loaded"},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string dir = ScratchDir("bad-input-" + std::to_string(n++));
    std::vector<std::string> args = {"run", Demo(), "--save", dir + "/out.scn", "--trace", dir + "/t.csv",
                                     "--record", dir + "/rec", "--png", dir + "/png", "--quiet"};
    if (c.script) {
      WriteText(dir + "/script.inp", c.script);
      args.insert(args.end(), {"--script", dir + "/script.inp"});
    }
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    ProgramResult r = RunSim(args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    for (const char* written : {"/out.scn", "/t.csv", "/rec", "/png"}) EXPECT_FALSE(Exists(dir + written)) << written;
  }
}

TEST(ProgramInputTest, LateEventsAreReportedNotApplied) {
  std::string dir = ScratchDir("late-events");
  WriteText(dir + "/late.inp", "0.5 key 25\n5 key 25\n");
  ProgramResult r = RunSim({"run", Demo(), "--script", dir + "/late.inp", "--until", "1", "--save", dir + "/o.scn"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("late.inp: 1 event(s) at or after the end of the run were not applied"), std::string::npos)
      << r.err;
  EXPECT_NE(ReadText(dir + "/o.scn").find("PIPE 3 0.0750"), std::string::npos);
  EXPECT_NE(r.out.find("flew 1.00 s in 50 steps; 1 recorded event(s)"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace vxtest
