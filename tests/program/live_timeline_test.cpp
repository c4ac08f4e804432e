// The live page's timeline through its HTTP interface: the flight scrubbed back to three moments of the
// demo, each shown byte for byte as a run of the same inputs to that time has it in its trace, back to
// live, and flown on from a moment: the new segment's trace is a run's whose script is the inputs up to
// the moment and what the page did after, and the segment it ended is kept whole. The program is
// driven by tests/program/live_timeline_driver.py (on the Linux side under Wine, as the page's test is).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "sim/files/file_util.h"
#include "tests/fixtures/background_program.h"
#include "tests/fixtures/browser_session.h"
#include "tests/fixtures/program_runner.h"
#include "tests/fixtures/test_files.h"
#include "tests/fixtures/trace_table.h"

namespace vxtest {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The demo's script without its save (the test writes nothing outside its folder), as both flights fly it.
std::string DemoScript(const std::string& dir) {
  std::string script;
  for (const std::string& line : Lines(ReadText(sim::ProgramDirectory() + "/flights/demo.inp"))) {
    if (line.find(" save ") == std::string::npos) script += line + "\n";
  }
  WriteText(dir + "/demo.inp", script);
  return dir + "/demo.inp";
}

// The trace of `run` with the script to `until`, its lines.
std::vector<std::string> RunTrace(const std::string& dir, const std::string& script, const std::string& until,
                                  const std::string& name) {
  const ProgramResult r = RunSim({"run", sim::ProgramDirectory() + "/flights/demo.scn", "--script", script, "--until",
                                  until, "--trace", dir + "/" + name, "--quiet"});
  EXPECT_TRUE(r.status == 0 || r.status == 3) << r.err;  // 3: the demo's expectations, after a change of course
  return Lines(ReadText(dir + "/" + name));
}

TEST(LiveTimeline, ScrubbedMomentsAreTheRunsRowsAndFlyingOnIsARunOfTheInputsKept) {
  const std::string why = WhyNoSelenium();
  if (!why.empty()) GTEST_SKIP() << why << ": the timeline was NOT checked";
  const std::string dir = ScratchDirForCurrentTest();
  const std::string here = sim::ProgramDirectory();
  const std::string program = ProgramCommandForLinux();
  const std::string script = DemoScript(dir);
  const int status = RunSeleniumScript(VX_TESTS_SOURCE_DIR "/program/live_timeline_driver.py",
                                       {program, LinuxPath(here + "/flights/demo.scn"), LinuxPath(script),
                                        LinuxPath(dir), FindChromium(), FindChromedriver()},
                                       dir);
  ASSERT_EQ(status, 0) << ReadText(dir + "/script-out.txt");
  std::map<std::string, std::string> seen = ReadSeen(dir + "/seen.txt");
  EXPECT_EQ(seen["pause"], "200");

  // Before the key, mid-deploy, after the stow: the row shown is the run's last, every byte of it.
  for (const std::string t : {"3", "8", "22"}) {
    EXPECT_EQ(seen["timeline_" + t + "_status"], "200") << seen["timeline_" + t + "_said"];
    const std::vector<std::string> run = RunTrace(dir, script, t, "run-" + t + ".csv");
    ASSERT_GE(run.size(), 2u);
    EXPECT_EQ(seen["timeline_" + t + "_rows"], "[\"" + run.back() + "\"]") << "at t = " << t;
    EXPECT_EQ(seen["timeline_" + t + "_header"], run.front());
  }
  EXPECT_EQ(seen["timeline_3_state"], "True 3.0 LOCKED");
  EXPECT_EQ(seen["timeline_8_state"], "True 8.0 DEPLOY");
  EXPECT_EQ(seen["timeline_22_state"], "True 22.0 LOCKED");
  EXPECT_EQ(seen["mark_kinds"], "event script") << "the module's PIPE events and the script's";
  EXPECT_EQ(seen["click_while_shown"], "409") << "the past is not clicked";
  EXPECT_EQ(seen["back_to_live"], "200");
  EXPECT_EQ(seen["live_again"], "False True");
  // The same from the page: a click on the timeline's track a quarter along shows that moment, its
  // picture among the frames, and the button goes back to live.
  EXPECT_EQ(seen["page_look"], "True");
  EXPECT_EQ(seen["page_shows"], "True True");
  EXPECT_EQ(seen["page_picture"], "True");
  EXPECT_EQ(seen["drag_shows_cached"], "True") << "a drag shows the nearest moment already had";
  EXPECT_EQ(seen["drag_end_looks"], "True") << "and looks where it stops";
  EXPECT_EQ(seen["page_back"], "True");

  // Flown on from 8.3 s: the flight ended there as a reset ends one, its trace kept whole.
  EXPECT_EQ(seen["fly_on"].rfind("200 done ", 0), 0u) << seen["fly_on"];
  EXPECT_NE(seen["fly_on"].find("flying on from t = 8.30 s"), std::string::npos) << seen["fly_on"];
  EXPECT_EQ(seen["after_fly_on"], "2 415 True");
  EXPECT_EQ(seen["frame_after_fly_on"], "200") << "the page's picture went on after the moment";
  EXPECT_NE(seen["click_after_fly_on"].find("pump switch: DEPLOY to RETRACT"), std::string::npos)
      << seen["click_after_fly_on"];
  const std::vector<std::string> kept = Lines(ReadText(dir + "/trace.001.csv"));
  const std::vector<std::string> flown = Lines(ReadText(dir + "/trace.csv"));
  ASSERT_GT(kept.size(), 1500u) << "the first segment ran past 30 s";
  ASSERT_GT(flown.size(), 417u);
  EXPECT_EQ(seen["flyon_moment_row"], flown[416]) << "the moment shown is where the flight went on";
  for (std::size_t i = 0; i <= 416; ++i) ASSERT_EQ(kept[i], flown[i]) << "line " << i;
  EXPECT_NE(kept[500], flown[500]) << "the switch clicked after the moment changed the flight";

  // A run of the script up to the moment and the page's click after it, to the same step: the same trace.
  const CsvTable table = ReadTrace(dir + "/trace.csv");
  // The click goes in among the script's events by its time: before the first one after it.
  const std::string at = table.Field(415, "t");
  std::string cut;
  bool placed = false;
  for (const std::string& line : Lines(ReadText(script))) {
    double t = 0;
    const bool event = std::sscanf(line.c_str(), "%lf", &t) == 1 && line.find("expect") == std::string::npos;
    if (!placed && event && t > std::stod(at)) {
      cut += at + " click 39\n";  // applied before the step after the moment's, as the page's was
      placed = true;
    }
    cut += line + "\n";
  }
  ASSERT_TRUE(placed);
  WriteText(dir + "/flown-on.inp", cut);
  const long steps = static_cast<long>(table.rows.size()) - 1;
  char until[32];
  std::snprintf(until, sizeof until, "%.17g", static_cast<double>(steps) * 0.02);
  const std::vector<std::string> run = RunTrace(dir, dir + "/flown-on.inp", until, "run-flown-on.csv");
  ASSERT_EQ(run.size(), flown.size());
  for (std::size_t i = 0; i < run.size(); ++i) ASSERT_EQ(run[i], flown[i]) << "line " << i;
  EXPECT_EQ(seen["exit_status"], "130");
}

}  // namespace
}  // namespace vxtest
