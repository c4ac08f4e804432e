// The program as its users meet it: its command line, its messages and the files it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "sim/files/file_util.h"
#include "sim/files/scenario_file.h"
#include "tests/fixtures/program_runner.h"
#include "tests/fixtures/trace_table.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

namespace vxtest {
namespace {

// Runs the simulator through its command line and judges it by exit status, output streams and the
// files left in a scratch folder. Status 0 goes with a finished flight, 1 with a save that could
// not be written and 2 with input that was refused. Saves are fed back in as scenarios and
// recordings as playbacks, so what one run writes is also checked as input to the next. The pump
// checks share one figure: its position moves by 0.15 a second, which is 0.003 in a default step
// of 0.02 s.
std::string Demo() { return sim::ProgramDirectory() + "/flights/demo.scn"; }

// The second run starts from the first one's save and flies another second, so equal text shows
// that loading and saving again does not make the numbers drift. This needs a flight that leaves
// the saved values as they were; a script that moved anything would break the comparison.
TEST(ProgramTest, DemoRunSavesAScenarioThatLoadsAgain) {
  std::string dir = ScratchDir("demo-save");
  std::string first = dir + "/out.scn", second = dir + "/again.scn";
  ProgramResult r = RunSim({"run", Demo(), "--until", "1", "--save", first, "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  sim::ScenarioFile saved;
  std::string error;
  ASSERT_TRUE(sim::ReadScenarioFile(first, &saved, &error)) << error;
  // Asserted rather than expected, because ships[0] is read right after it.
  ASSERT_EQ(saved.ships.size(), 1u);
  EXPECT_EQ(saved.ships[0].name, "Tanker-1");
  EXPECT_EQ(saved.ships[0].class_name, "VELTRIX");

  ProgramResult again = RunSim({"run", first, "--until", "1", "--save", second, "--quiet"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(ReadText(second), ReadText(first));
}

#if !defined(_WIN32)
TEST(ProgramTest, ASaveOntoAFullDiskEndsWithStatusOneAndTheReason) {
  std::string dir = ScratchDirForCurrentTest();
  // A private node with the full device's numbers, in the test's own folder.
  std::string full = dir + "/full";
  // Creating a device node takes a privilege that ordinary users usually lack, so the test is
  // skipped there instead of failing.
  if (mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) GTEST_SKIP() << "mknod not permitted";
  ProgramResult r = RunSim({"run", Demo(), "--until", "0.1", "--save", full, "--quiet"});
  // Status 1, not 2: the input was good and only the result could not be stored.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write " + full + ": No space left on device"), std::string::npos) << r.err;
  struct stat st;
  // lstat looks at the path itself and does not follow links, so a symbolic link put in the node's
  // place would not pass for the device.
  ASSERT_EQ(lstat(full.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));  // still the node, not replaced by a file
}
#endif

// Two steps of 0.05 s make three moments, 0, 0.05 and 0.1, and two vessels have a row at each,
// hence six rows. Even rows belong to A and odd rows to Red.Leader+1, in scenario order, and the
// row numbers used below rest on that.
TEST(ProgramTest, TraceHasARowPerVesselAtTheStartAndAfterEveryStep) {
  std::string dir = ScratchDir("trace");
  std::string scenario = dir + "/two.scn", script = dir + "/thrust.inp", trace = dir + "/trace.csv";
  // A carries a number that needs an exponent, -2.5e-07, and the second name holds a dot and a
  // plus sign; both must come through the scenario reader and the trace unchanged. PRPLEVEL 0:0.5
  // halves the full 1080 kg of propellant, which gives the 540 looked for below.
  WriteText(scenario,
            "BEGIN_SHIPS\nA:VELTRIX\n  POS 0.1 -2.5e-07 3\n  VEL 0 0 0.3\n  ATT 10 20 30\nEND\n"
            "Red.Leader+1:VELTRIX\n  PIPE 3 0.5\n  PRPLEVEL 0:0.5\nEND\nEND_SHIPS\n");
  // The @A prefix picks the vessel the event goes to. Its time is 0, the same as that of the first
  // trace rows.
  WriteText(script, "0 @A thrust pitchup 0.25\n");
  ProgramResult r = RunSim(
      {"run", scenario, "--script", script, "--until", "0.1", "--dt", "0.05", "--trace", trace, "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string text = ReadText(trace);
  // The start, before the script's first event: the scenario's numbers read back as they were written.
  const std::string start = "\n0,A,0,0,0,1080,0,0.1,-2.5e-07,3,0,0,0.3,";
  // The pattern begins with a line break, so finding it at the text's first line break proves that
  // A's row comes directly after the header.
  EXPECT_EQ(text.find(start), text.find('\n')) << text.substr(0, 600);
  EXPECT_NE(text.find("\n0,Red.Leader+1,3,0.5,0.5,540,0,"), std::string::npos) << text;

  CsvTable table = ReadTrace(trace);
  ASSERT_EQ(table.header.size(), 33u);
  EXPECT_EQ(table.header.front(), "t");
  EXPECT_EQ(table.header.back(), "docked_to");
  // Asserted, because the checks below index these six rows directly.
  ASSERT_EQ(table.rows.size(), 6u);
  // Two steps of 0.05 add up to exactly the double written as 0.1, so the times can be compared
  // without a tolerance.
  const double times[] = {0, 0, 0.05, 0.05, 0.1, 0.1};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(table.Number(i, "t"), times[i]) << i;
    EXPECT_EQ(table.Field(i, "vessel"), i % 2 ? "Red.Leader+1" : "A") << i;
  }
  EXPECT_EQ(table.Number(0, "pos_x_m"), 0.1);
  // 400 kg without propellant plus the full 1080 kg; the same 400 is used again below once some
  // has been burned.
  EXPECT_EQ(table.Number(0, "mass_kg"), 1480);
  // Angles may be off by 1e-9 degrees, unlike the position above, which has to read back exactly.
  EXPECT_NEAR(table.Number(0, "att_x_deg"), 10, 1e-9);
  EXPECT_NEAR(table.Number(0, "att_y_deg"), 20, 1e-9);
  EXPECT_NEAR(table.Number(0, "att_z_deg"), 30, 1e-9);
  // Row 0 shows the state before the script's event at time 0 is applied, so the level is still
  // zero here and first appears in row 2, A's row at 0.05 s.
  EXPECT_EQ(table.Number(0, "level_pitchup"), 0);
  EXPECT_EQ(table.Number(2, "level_pitchup"), 0.25);  // set before the first step
  EXPECT_LT(table.Number(2, "vrot_x_deg_s"), 0);      // pitching up turns about -x
  // The thruster stays on through the second step, so the turn rate moves further from zero on the
  // negative side.
  EXPECT_LT(table.Number(4, "vrot_x_deg_s"), table.Number(2, "vrot_x_deg_s"));
  EXPECT_LT(table.Number(4, "propellant_kg"), 1080);
  EXPECT_EQ(table.Number(4, "mass_kg"), 400 + table.Number(4, "propellant_kg"));
  // Pitch thrust has to turn A without pushing it, so z is plain drift: 0.3 m/s for 0.1 s takes it
  // from 3 to 3.03.
  EXPECT_NEAR(table.Number(4, "pos_z_m"), 3 + 0.3 * 0.1, 1e-12);
  ExpectPumpAt(table, 0, "Red.Leader+1", 3, 0.5);
  // State 3 is the pump on its way out. It gains 0.15 x 0.05 = 0.0075 in each step, so 0.5 becomes
  // 0.5075 and then 0.515.
  ExpectPumpAt(table, 0.05, "Red.Leader+1", 3, 0.5075);
  ExpectPumpAt(table, 0.1, "Red.Leader+1", 3, 0.515);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(table.Field(i, "docked_to"), "") << i;
}

// A refusal has to name the file and the line, and has to come before the save or the trace is
// created.
TEST(ProgramTest, BadScenarioExitsWithTwoAtItsLineAndWritesNothing) {
  struct Case {
    const char* text;
    // A std::string and not a char pointer, because the NOSUCH message is put together at run time
    // from the program's folder.
    std::string message;
  };
  // Lines count from 1, and something missing at the end is reported at the last line there is:
  // the first text has three lines and no END_SHIPS, so it is refused at 3. A class name becomes
  // part of a file path, as the NOSUCH message shows, so one containing ../ is refused as a name
  // instead of being looked up. Some messages here stop partway, which works because they are
  // searched for as substrings.
  const Case cases[] = {
      {"BEGIN_SHIPS\nA:VELTRIX\nEND\n", ":3: missing END_SHIPS"},
      {"BEGIN_SHIPS\nA:VELTRIX\n", ":2: missing END for vessel 'A'"},
      {"HELLO\n", ":1: unexpected 'HELLO'"},
      {"BEGIN_SHIPS\nA-VELTRIX\nEND\nEND_SHIPS\n", ":2: expected NAME:CLASS"},
      {"BEGIN_SHIPS\nA:../VELTRIX\nEND\nEND_SHIPS\n", ":2: invalid class name"},
      {"BEGIN_SHIPS\nA:NOSUCH\nEND\nEND_SHIPS\n", ":2: cannot find the module of class NOSUCH: " +
                                                      sim::ProgramDirectory() + "/Config/Vessels/NOSUCH.cfg: No such"},
      {"BEGIN_SHIPS\nA:VELTRIX\nEND\nA:VELTRIX\nEND\nEND_SHIPS\n", ":4: vessel 'A' is defined twice"},
      {"BEGIN_SHIPS\nA:VELTRIX\n  POS 1 2\nEND\nEND_SHIPS\n", ":3: POS needs three numbers"},
      // Values that would drive a flight to infinity are refused where they are read.
      {"BEGIN_SHIPS\nA:VELTRIX\n  VROT 1e200 0 0\nEND\nEND_SHIPS\n", ":3: VROT needs three numbers from -100000"},
      {"BEGIN_SHIPS\nA:VELTRIX\n  VEL 0 1e308 0\nEND\nEND_SHIPS\n", ":3: VEL needs three numbers from -1e+08"},
      {"BEGIN_SHIPS\nA:VELTRIX\n  PRPLEVEL 0:1.5\nEND\nEND_SHIPS\n", ":3: PRPLEVEL needs"},
      {"BEGIN_SHIPS\nA:VELTRIX\n  DOCKED B\nEND\nEND_SHIPS\n", ":3: DOCKED names unknown vessel 'B'"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A numbered folder for each case keeps one case's output from being taken for another's.
    std::string dir = ScratchDir("bad-scenario-" + std::to_string(n++));
    std::string scenario = dir + "/bad.scn", save = dir + "/out.scn", trace = dir + "/trace.csv";
    WriteText(scenario, c.text);
    ProgramResult r = RunSim({"run", scenario, "--save", save, "--trace", trace, "--quiet"});
    EXPECT_EQ(r.status, 2) << c.text;
    // The path is joined straight to the message, so the line number must follow the file's name
    // with nothing in between.
    EXPECT_NE(r.err.find(scenario + c.message), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(save));
    EXPECT_FALSE(Exists(trace));
  }
  // With no file to read there is no line to name, so the system's reason follows the path
  // directly.
  ProgramResult missing = RunSim({"run", "/no/such/file.scn", "--quiet"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("/no/such/file.scn: No such file or directory"), std::string::npos) << missing.err;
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

// Flies the scripted pump flight while recording it, checks both logs word for word, then replays
// the folder and expects the same trace and the same save. Both runs must end at 12 s, or the
// files would differ in length whatever the replay did.
TEST(ProgramReplayTest, RecordedFlightReplaysToTheSameTimelineAndSavedItem) {
  std::string dir = ScratchDir("replay");
  WriteText(dir + "/flight.inp", kPumpFlight);
  ProgramResult recorded = RunSim({"run", Demo(), "--script", dir + "/flight.inp", "--until", "12", "--record",
                                   dir + "/rec", "--save", dir + "/recorded.scn", "--trace", dir + "/recorded.csv",
                                   "--quiet"});
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  // This log holds what the pump did, not what was pressed: the key at 1.0 gives PIPE OUT, the
  // click at 9.0 gives PIPE IN, and the key's release at 1.1 leaves no line.
  EXPECT_EQ(ReadText(dir + "/rec/events.log"),
            "veltrix-recording 1 dt 0.02\n1 Tanker-1 PIPE OUT\n9 Tanker-1 PIPE IN\nend complete 12\n");
  // Thrust is logged by group number, here 3 for pitchup and 13 for forward, with a line for each
  // change of level, including the return to 0.
  EXPECT_EQ(ReadText(dir + "/rec/inputs.log"),
            "veltrix-recording 1 dt 0.02\n0.5 Tanker-1 3 1\n1 Tanker-1 3 0\n2 Tanker-1 13 0.5\n3 Tanker-1 13 0\n"
            "end complete 12\n");

  // Neither a scenario nor a script is named: the starting state and the events both have to come
  // from the recording folder.
  ProgramResult replayed = RunSim({"run", "--playback", dir + "/rec", "--until", "12", "--save", dir + "/replayed.scn",
                                   "--trace", dir + "/replayed.csv", "--quiet"});
  ASSERT_EQ(replayed.status, 0) << replayed.err;
  CsvTable trace = ReadTrace(dir + "/recorded.csv");
  // Moving out from 1.0 s at 0.15 a second, the pump needs about 6.7 s, so by 9.0 it rests at 1.0
  // in state 1. That row still shows the state before the click made at 9.0. The first movement
  // inwards appears one step later, as 1.0 - 0.003 = 0.997 in state 2.
  ExpectPumpAt(trace, 9.0, "Tanker-1", 1, 1.0);     // deployed by then
  ExpectPumpAt(trace, 9.02, "Tanker-1", 2, 0.997);  // switch pressed
  // The files are compared as whole texts, so a change in one printed digit of one row is enough
  // to fail.
  EXPECT_EQ(ReadText(dir + "/replayed.csv"), ReadText(dir + "/recorded.csv"));
  EXPECT_EQ(ReadText(dir + "/replayed.scn"), ReadText(dir + "/recorded.scn"));
  // The pump moves in from 9.0 to 12 s, so it is saved at 1.0 - 3 x 0.15 = 0.55, still in state 2.
  EXPECT_NE(ReadText(dir + "/recorded.scn").find("  PIPE 2 0.5500\n"), std::string::npos);
}

// A replay can have a live script beside it. This one presses the key first and the switch later,
// so that the trace between the two shows whether the key had any effect.
TEST(ProgramReplayTest, ThePumpKeyIsIgnoredDuringAReplayButTheSwitchIsNot) {
  std::string dir = ScratchDir("replay-live");
  // The recording holds thrust but no pump event, so whatever moves the pump in the replay comes
  // from the live script.
  WriteText(dir + "/quiet.inp", "0.5 thrust up 0.1\n");
  ASSERT_EQ(RunSim({"run", Demo(), "--script", dir + "/quiet.inp", "--until", "1", "--record", dir + "/rec", "--quiet"})
                .status,
            0);
  WriteText(dir + "/live.inp", "0.2 key 25\n0.4 click 39\n");
  ProgramResult r = RunSim({"run", "--playback", dir + "/rec", "--script", dir + "/live.inp", "--until", "1", "--trace",
                            dir + "/t.csv", "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  CsvTable trace = ReadTrace(dir + "/t.csv");
  // Had the key at 0.2 counted, the pump would already be at 0.2 x 0.15 = 0.03 in state 3. It is
  // still at rest, and the click at 0.4 then starts it, giving 0.003 one step later.
  ExpectPumpAt(trace, 0.4, "Tanker-1", 0, 0.0);
  ExpectPumpAt(trace, 0.42, "Tanker-1", 3, 0.003);
}

}  // namespace
}  // namespace vxtest

namespace vxtest {
namespace {

// A DOCKED pair names each other, once each, and its ports are within docking range.
TEST(ProgramDockingTest, DockedItemsThatDoNotPairOrAreOutOfRangeExitWithTwoAtTheirLine) {
  struct Case {
    const char* ships;
    const char* message;
  };
  const Case cases[] = {
      {"A:VELTRIX\n  DOCKED B\nEND\nB:VELTRIX\n  POS 0 0 -9\nEND\n",
       ":3: vessel 'A' is DOCKED with 'B', which is not DOCKED with it"},
      {"A:VELTRIX\n  DOCKED B\nEND\nB:VELTRIX\n  DOCKED C\nEND\nC:VELTRIX\n  DOCKED B\nEND\n",
       ":3: vessel 'A' is DOCKED with 'B', which is DOCKED with 'C'"},
      {"A:VELTRIX\n  DOCKED B\n  DOCKED B\nEND\nB:VELTRIX\n  DOCKED A\nEND\n",
       ":4: vessel 'A' has a second DOCKED item; a vessel docks with one other"},
      {"A:VELTRIX\n  DOCKED B\nEND\nB:VELTRIX\n  POS 100 0 0\n  DOCKED A\nEND\n",
       ":3: the ports of DOCKED vessels 'A' and 'B' are 100.000 m apart, more than the docking range of 0.2 m"},
  };
  for (const Case& c : cases) {
    const std::string dir = ScratchDir("case");
    const std::string scenario = dir + "/docked.scn";
    WriteText(scenario, std::string("BEGIN_SHIPS\n") + c.ships + "END_SHIPS\n");
    ProgramResult r = RunSim({"run", scenario, "--save", dir + "/out.scn", "--quiet"});
    EXPECT_EQ(r.status, 2) << c.ships;
    EXPECT_NE(r.err.find(scenario + c.message), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(dir + "/out.scn"));
  }
}

// Flies two vessels into contact, checks that the docking lasts and moves no propellant, then
// loads the save and checks that the pair is docked from its very first row.
TEST(ProgramDockingTest, TheDemoPairDocksStaysDockedWhenSavedAndWhenLoadedAgain) {
  std::string dir = ScratchDir("docking");
  std::string flights = sim::ProgramDirectory() + "/flights";
  ProgramResult r = RunSim({"run", flights + "/docking.scn", "--script", flights + "/docking.inp", "--until", "20",
                            "--trace", dir + "/trace.csv", "--save", dir + "/docked.scn", "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  CsvTable trace = ReadTrace(dir + "/trace.csv");
  // Three rows are compared: Tanker-1 shortly before contact, the first row in which Tanker-2 is
  // docked, and Tanker-1 at the end. The value -1 means no such row, so each index is asserted
  // before it is used. The loop stops at the first match because after is then no longer negative.
  int before = trace.RowAt(13.0, "Tanker-1"), end = trace.RowAt(20.0, "Tanker-1"), after = -1;
  for (std::size_t i = 0; i < trace.rows.size() && after < 0; ++i) {
    if (trace.Field(i, "vessel") == "Tanker-2" && trace.Field(i, "docked") == "1") after = static_cast<int>(i);
  }
  ASSERT_GE(before, 0);
  ASSERT_GE(after, 0);
  // The margin of 0.03 s lets contact come one step of 0.02 s early or late, but not two.
  EXPECT_NEAR(trace.Number(after, "t"), 13.2, 0.03);
  ASSERT_GE(end, 0);
  EXPECT_NEAR(trace.Number(before, "propellant_kg"), 1079.602, 5e-4);
  EXPECT_EQ(trace.Field(before, "docked"), "0");
  EXPECT_EQ(trace.Field(before, "docked_to"), "");
  // Compared exactly, because Tanker-2 has burned nothing and must still be full. Tanker-1 ends
  // with the 1079.602 kg it had before contact, so docking alone passes no propellant across.
  EXPECT_EQ(trace.Number(after, "propellant_kg"), 1080);
  EXPECT_EQ(trace.Field(after, "docked"), "1");
  EXPECT_EQ(trace.Field(after, "docked_to"), "Tanker-1");
  EXPECT_NEAR(trace.Number(end, "propellant_kg"), 1079.602, 5e-4);
  EXPECT_EQ(trace.Field(end, "docked_to"), "Tanker-2");
  ExpectPumpAt(trace, 20.0, "Tanker-1", 0, 0.0);
  // Both vessels must be saved with their item, since a DOCKED item that the other vessel does not
  // return is refused on loading.
  std::string saved = ReadText(dir + "/docked.scn");
  EXPECT_NE(saved.find("  DOCKED Tanker-2\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("  DOCKED Tanker-1\n"), std::string::npos) << saved;

  ProgramResult again = RunSim({"run", dir + "/docked.scn", "--until", "1", "--trace", dir + "/again.csv", "--save",
                                dir + "/again.scn", "--quiet"});
  ASSERT_EQ(again.status, 0) << again.err;
  CsvTable again_trace = ReadTrace(dir + "/again.csv");
  // Without a row the loop below would pass having checked nothing.
  ASSERT_FALSE(again_trace.rows.empty());
  // After a pass through the scenario file the amount may be off by 1e-3 kg, twice what the first
  // flight is allowed.
  EXPECT_NEAR(again_trace.Number(again_trace.RowAt(0.02, "Tanker-1"), "propellant_kg"), 1079.602, 1e-3);  // as saved
  for (std::size_t i = 0; i < again_trace.rows.size(); ++i) {  // docked from the start, never undocked
    ASSERT_EQ(again_trace.Field(i, "docked"), "1") << i;
  }
  EXPECT_NE(ReadText(dir + "/again.scn").find("  DOCKED Tanker-2\n"), std::string::npos);
}

}  // namespace
}  // namespace vxtest

namespace vxtest {
namespace {

// Clicks by map position instead of by switch number: 722 162 has to land on the pump switch and 3
// 3 on nothing. The same run writes the pictures.
TEST(ProgramCockpitTest, ClickAtThePumpSwitchOnTheMapAndThePicturesWritten) {
  std::string dir = ScratchDir("click-at");
  WriteText(dir + "/click.inp", "0.1 click-at 722 162\n0.5 click-at 3 3\n");
  ProgramResult r = RunSim({"run", Demo(), "--script", dir + "/click.inp", "--until", "1", "--trace", dir + "/t.csv",
                            "--png", dir + "/png", "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  CsvTable trace = ReadTrace(dir + "/t.csv");
  ExpectPumpAt(trace, 0.12, "Tanker-1", 3, 0.003);
  int last = trace.RowAt(1.0, "Tanker-1");
  ASSERT_GE(last, 0);
  // The full travel takes about 6.7 s, so at 1.0 s an undisturbed pump is still on its way out in
  // state 3.
  EXPECT_EQ(trace.Number(last, "pump_state"), 3);  // the second click hit nothing
  for (const char* name : {"Tanker-1-tex5.png", "Tanker-1-tex6.png", "Tanker-1-vc.png", "Tanker-1-cockpit.png",
                           "Tanker-1-side.png", "scene.png"}) {
    // Only the eight bytes that open every PNG file are compared, so this shows the file type and
    // not what the picture looks like. A file shorter than that fails as well.
    EXPECT_EQ(ReadText(dir + "/png/" + name).compare(0, 8, "\x89PNG\r\n\x1a\n"), 0) << name;
  }
}

}  // namespace
}  // namespace vxtest

namespace vxtest {
namespace {

// Spoils the script, the module folder or the data folder, one per case, and asks for all four
// kinds of output, so that a refusal can be seen to come before each of them is created.
TEST(ProgramInputTest, BadScriptsAndMissingPiecesExitWithTwoAndWriteNothing) {
  struct Case {
    const char* script;  // null: no script
    std::vector<std::string> extra;
    std::string message;
  };
  // Used both as a module folder and as a data folder with nothing in it, so one folder serves two
  // of the cases and the run without --quiet.
  std::string empty = ScratchDir("empty-folder");
  // Only the other platform's module, as in the add-on zip's Modules/ for a Linux run.
  std::string other = ScratchDir("other-platform");
#if defined(_WIN32)
  WriteText(other + "/VELTRIX.so", "");
  const std::string other_said = "VELTRIX.so there is a Linux module; the Windows veltrix-sim loads VELTRIX.dll";
#else
  // The file is empty, so the message can rest only on its name.
  WriteText(other + "/VELTRIX.dll", "");
  const std::string other_said = "VELTRIX.dll there is a Windows module; the Linux veltrix-sim loads VELTRIX.so";
#endif
  const Case cases[] = {
      {"1 key 25\nbanana\n", {}, "script.inp:2: "},
      {"1 @Nobody key 25\n", {}, "script.inp:1: unknown vessel 'Nobody'"},
      {"1 focus Nobody\n", {}, "script.inp:1: unknown vessel 'Nobody'"},
      {"2 key 25\n1 key 25\n", {}, "script.inp:2: time 1 is earlier than the event before it (2)"},
      {"1 thrust sideways 1\n", {}, "script.inp:1: "},
      {"1 thrust up 2\n", {}, "script.inp:1: "},
      {nullptr, {"--modules", empty}, "demo.scn:5: cannot load module"},
      {nullptr, {"--modules", other}, other_said},
      {nullptr, {"--data", empty}, "demo.scn:5: cannot find the module of class VELTRIX: " + empty},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string dir = ScratchDir("bad-input-" + std::to_string(n++));
    std::vector<std::string> args = {"run",      Demo(),       "--save", dir + "/out.scn", "--trace", dir + "/t.csv",
                                     "--record", dir + "/rec", "--png",  dir + "/png",     "--quiet"};
    // A null script means that the option is left out altogether, which is not the same as passing
    // an empty script.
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
  // Without --quiet as well, data that is not there is said once: the error, no warning before it.
  ProgramResult loud = RunSim({"run", Demo(), "--data", empty, "--until", "0.1"});
  EXPECT_EQ(loud.status, 2);
  // One line break in the whole error output means one line, so the error stands alone.
  EXPECT_EQ(std::count(loud.err.begin(), loud.err.end(), '\n'), 1) << loud.err;
}

// Every file the program reads must be a regular file; a bad one stops it at set-up with the reason.
TEST(ProgramInputTest, InputFilesThatAreNotRegularOrCannotBeReadExitWithTwoAndWriteNothing) {
  const std::string base = ScratchDir("inputs");
  const std::string data = base + "/data";
  std::filesystem::create_directory(data);
  for (const char* folder : {"/Config", "/Meshes", "/Textures"}) {
    std::filesystem::copy(sim::ProgramDirectory() + folder, data + folder, std::filesystem::copy_options::recursive);
  }
  const std::string mesh = data + "/Meshes/tormuk/veltrix.msh", panel = data + "/Textures/tormuk/panel.dds";
  // Asserted first, because renaming a file that is not there would throw in the middle of a case.
  ASSERT_TRUE(Exists(mesh) && Exists(panel));
  const std::string recording = base + "/rec";
  // A real recording is made first and then only its events.log is swapped for a folder, so that
  // is the one thing wrong with it.
  ASSERT_EQ(RunSim({"run", Demo(), "--until", "0.1", "--record", recording, "--quiet"}).status, 0);
  std::filesystem::remove(recording + "/events.log");
  std::filesystem::create_directory(recording + "/events.log");
  const std::string folder = ScratchDir("a-folder");

  struct Case {
    const char* what;
    std::vector<std::string> args;
    // The functions hold references to mesh and panel, so they may be called only while this
    // test's variables exist.
    std::function<void()> spoil;  // done to the copied data/ before the run, undone after it
    std::string message;
  };
  const std::string at_vessel = Demo() + ":5: ";
  std::vector<Case> cases = {
      {"scenario folder", {"run", folder}, nullptr, folder + ": is a directory"},
      {"script folder", {"run", Demo(), "--script", folder}, nullptr, folder + ": is a directory"},
      {"recording folder", {"run", "--playback", recording}, nullptr, recording + "/events.log: is a directory"},
      {"mesh folder",
       {"run", Demo(), "--data", data},
       [&] {
         std::filesystem::rename(mesh, mesh + ".kept");
         std::filesystem::create_directory(mesh);
       },
       at_vessel + "a mesh of vessel 'Tanker-1' could not be loaded: " + mesh + ": is a directory"},
      {"panel texture missing",
       {"run", Demo(), "--data", data},
       [&] { std::filesystem::rename(panel, panel + ".kept"); },
       at_vessel + "a texture of vessel 'Tanker-1' could not be loaded: " + panel + ": No such file or directory"},
      {"panel texture truncated",
       {"run", Demo(), "--data", data},
       [&] {
         std::filesystem::copy_file(panel, panel + ".kept");
         // 1000 bytes still hold the 128-byte DDS header, so the file is recognised and fails
         // later, for want of pixels.
         std::filesystem::resize_file(panel, 1000);
       },
       at_vessel + "a texture of vessel 'Tanker-1' could not be loaded: " + panel + ": pixel data truncated"},
  };
#if !defined(_WIN32)
  // Reading this device has no end, so it has to be refused by its type before its contents are
  // read.
  cases.push_back({"device", {"run", "/dev/zero"}, nullptr, "/dev/zero: is not a regular file"});
#endif
  for (const Case& c : cases) {
    const std::string out = ScratchDir("out");
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--save", out + "/out.scn", "--trace", out + "/t.csv", "--png", out + "/png", "--quiet"});
    if (c.spoil) c.spoil();
    ProgramResult r = RunSim(args);
    // One undo serves every case: a .kept file marks what was spoiled. remove_all clears a folder
    // or a truncated file and does not mind a path that is already gone, after which the kept file
    // takes its name back.
    for (const std::string& spoiled : {mesh, panel}) {
      if (!Exists(spoiled + ".kept")) continue;
      std::filesystem::remove_all(spoiled);
      std::filesystem::rename(spoiled + ".kept", spoiled);
    }
    EXPECT_EQ(r.status, 2) << c.what;
    // With the program's name in front, the message must start with the path or the scenario line,
    // with no other text before it.
    EXPECT_NE(r.err.find("veltrix-sim: " + c.message), std::string::npos) << c.what << ": " << r.err;
    for (const char* written : {"/out.scn", "/t.csv", "/png"}) EXPECT_FALSE(Exists(out + written)) << written;
  }
}

// Runs without --quiet, because both the notice about the late event and the closing summary are
// under test.
TEST(ProgramInputTest, LateEventsAreReportedNotApplied) {
  std::string dir = ScratchDir("late-events");
  WriteText(dir + "/late.inp", "0.5 key 25\n5 key 25\n");
  ProgramResult r = RunSim({"run", Demo(), "--script", dir + "/late.inp", "--until", "1", "--save", dir + "/o.scn"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("late.inp: 1 event(s) at or after the end of the run were not applied"), std::string::npos)
      << r.err;
  // Only the key at 0.5 counts: half a second of travel at 0.15 a second is 0.075, in state 3.
  EXPECT_NE(ReadText(dir + "/o.scn").find("PIPE 3 0.0750"), std::string::npos);
  // One second in steps of 0.02 s makes 50 steps, and the single module event is the pump starting
  // out.
  EXPECT_NE(r.out.find("flew 1.00 s in 50 steps; 1 module event(s)"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace vxtest
