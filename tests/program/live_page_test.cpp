// The live page as a pilot meets it: `veltrix-sim live` started, its page opened in headless Chromium
// (driven through chromedriver by Selenium: it types keys and clicks at picture points as a person does,
// which a page opened with --dump-dom cannot), the cockpit operated from the page, and what the page
// and the trace said checked here (tests/program/live_page_browser.py does the driving).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

// The pump states one after another as the trace has them, each change once.
std::vector<int> PumpStates(const CsvTable& trace) {
  std::vector<int> states;
  for (std::size_t row = 0; row < trace.rows.size(); ++row) {
    const int state = static_cast<int>(trace.Number(row, "pump_state"));
    if (states.empty() || states.back() != state) states.push_back(state);
  }
  return states;
}

// Every row of the replay, its time moved by the recording's start, is a row of the flight: the pump
// state, pipe position and propellant the same, and the switch's click among them. (The pipe's
// animation state is left out: restored from the save, it differs in its last digits, as after any load.)
void ExpectReplayWithinFlight(const CsvTable& replay, const CsvTable& flight) {
  ASSERT_GT(replay.rows.size(), 2u);
  const std::vector<std::string> columns = {"pump_state", "pipe_pos", "propellant_kg"};
  auto same = [&](std::size_t r, std::size_t f) {
    for (const std::string& c : columns) {
      if (replay.Field(r, c) != flight.Field(f, c)) return false;
    }
    return true;
  };
  std::size_t start = 0;
  bool found = false;
  for (; start + replay.rows.size() <= flight.rows.size() && !found; ++start) {
    found = true;
    for (std::size_t r = 0; r < replay.rows.size() && found; ++r) found = same(r, start + r);
  }
  EXPECT_TRUE(found) << "the replay's rows are not a stretch of the flight's";
  EXPECT_NE(PumpStates(replay).size(), 1u) << "the recording holds no change of the pump";
}

TEST(LivePageInBrowser, ClicksAndKeysOnThePageWorkTheCockpitPauseHoldsTimeAndForeignRequestsAreRefused) {
  const std::string why = WhyNoSelenium();
  if (!why.empty()) GTEST_SKIP() << why << ": the live page was NOT checked in a browser";
  const std::string dir = ScratchDirForCurrentTest();
  const std::string here = sim::ProgramDirectory();
  const std::string program = ProgramCommandForLinux();
  // The driver names its files, and the program's, by Linux paths.
  const std::string linux_dir = LinuxPath(dir);
  const int status = RunSeleniumScript(VX_TESTS_SOURCE_DIR "/program/live_page_browser.py",
                                       {program, here + "/flights/demo.scn", linux_dir, FindChromium(),
                                        FindChromedriver()},
                                       dir);
  ASSERT_EQ(status, 0) << ReadText(dir + "/script-out.txt");
  std::map<std::string, std::string> seen = ReadSeen(dir + "/seen.txt");

  // A frame of the cockpit reached the page, with the click areas where the picture shows them.
  EXPECT_EQ(seen["frame_shown"], "True");
  EXPECT_EQ(seen["frame_width"], "800");
  EXPECT_EQ(seen["area_39_on_picture"], "True");
  EXPECT_EQ(seen["hover"], "area 39: pump switch");
  // The switch clicked on the picture starts the pipe; clicked again it reverses; the pump key typed on
  // the page (P, key 25) starts it out again.
  EXPECT_EQ(seen["pump_at_start"], "LOCKED");
  EXPECT_EQ(seen["pump_after_click"], "DEPLOY");
  EXPECT_EQ(seen["status_after_click"], "clicked area 39 (pump switch): pump switch: LOCKED to DEPLOY");
  EXPECT_EQ(seen["pump_after_second_click"], "RETRACT");
  EXPECT_EQ(seen["pump_after_key"], "DEPLOY");
  EXPECT_EQ(seen["status_after_key"].rfind("key 25 ", 0), 0u) << seen["status_after_key"];  // down, or up by now
  // The event log says what the person did, oldest first here: both clicks and the key, with their effects.
  EXPECT_NE(seen["event_log"].find("you: clicked area 39 (pump switch): pump switch: LOCKED to DEPLOY | "),
            std::string::npos)
      << seen["event_log"];
  EXPECT_NE(seen["event_log"].find("you: clicked area 39 (pump switch): pump switch: DEPLOY to RETRACT | "),
            std::string::npos)
      << seen["event_log"];
  EXPECT_NE(seen["event_log"].find("you: key 25 to Tanker-1: pump switch: RETRACT to DEPLOY"), std::string::npos)
      << seen["event_log"];
  // Keys reach the cockpit only while the picture has the focus, which an outline shows.
  EXPECT_EQ(seen["key_without_focus_sent"], "False");
  EXPECT_EQ(seen["view_outlined"], "True");
  // The page fits a 1024 x 768 window, and has its icon.
  EXPECT_EQ(seen["fits_1024"], "True");
  EXPECT_EQ(seen["favicon"], "200");
  // The trace flown alongside went the same way: the reload ended segment 1 (kept whole), the reset at
  // the end segment 2, and the next segment's trace began again at t = 0.
  EXPECT_EQ(seen["flight_after_refused_reset"], "1");
  EXPECT_EQ(seen["flight_after_reset"], "2");
  EXPECT_EQ(seen["status_after_reset"].rfind("reset at t = ", 0), 0u) << seen["status_after_reset"];
  // The folder as the script named it to the program (under Wine, not the test's own spelling of it).
  const std::string folder = "/" + dir.substr(dir.find_last_of("/\\") + 1);
  EXPECT_NE(seen["status_after_reload"].find("segment 1 kept in "), std::string::npos) << seen["status_after_reload"];
  EXPECT_NE(seen["status_after_reload"].find(folder + "/trace.001.csv"), std::string::npos)
      << seen["status_after_reload"];
  const std::string kept = folder + "/trace.002.csv";
  EXPECT_NE(seen["status_after_reset"].find("segment 2 kept in "), std::string::npos) << seen["status_after_reset"];
  EXPECT_NE(seen["status_after_reset"].find(kept), std::string::npos) << seen["status_after_reset"];
  const std::string console = ReadText(dir + "/live-err.txt");
  EXPECT_NE(console.find("segment 2 kept in "), std::string::npos) << console;
  EXPECT_NE(console.find(kept), std::string::npos) << console;
  const CsvTable trace = ReadTrace(dir + "/trace.001.csv");
  const CsvTable reloaded = ReadTrace(dir + "/trace.002.csv");
  const CsvTable next = ReadTrace(dir + "/trace.csv");
  ASSERT_FALSE(next.rows.empty());
  ASSERT_FALSE(reloaded.rows.empty());
  EXPECT_EQ(reloaded.Field(0, "t"), trace.Field(trace.rows.size() - 1, "t")) << "segment 2 began at the reload";
  EXPECT_EQ(next.Number(0, "t"), 0);
  EXPECT_GT(trace.rows.size(), next.rows.size()) << "the first segment's trace was cut short";
  // After these, what the pipe does depends on how fast the page went on (the recording's part is
  // checked against its replay below).
  std::vector<int> states = PumpStates(trace);
  // A machine slow enough may see the pipe stowed (LOCKED) before the key: the key starts it from there.
  if (states.size() > 3 && states[3] == 0) states.erase(states.begin() + 3);
  states.resize(std::min<std::size_t>(states.size(), 4));
  EXPECT_EQ(states, (std::vector<int>{0, 3, 2, 3}));

  // Paused, time stands; one step moves it by one step of 0.02 s.
  EXPECT_EQ(seen["paused"], "True");
  double a = 0, b = 0;
  ASSERT_EQ(std::sscanf(seen["time_while_paused"].c_str(), "%lf %lf", &a, &b), 2);
  EXPECT_EQ(a, b);
  ASSERT_EQ(std::sscanf(seen["time_after_step"].c_str(), "%lf %lf", &a, &b), 2);
  EXPECT_NEAR(b - a, 0.02, 1e-9);
  EXPECT_EQ(seen["time_runs_after_resume"], "True");
  EXPECT_EQ(seen["message_after_step_while_running"], "step: step is for a paused flight: pause first");
  EXPECT_EQ(seen["paused_after_refused_step"], "False");

  // A foreign Host, a command without the token or with another one: refused, and nothing changed.
  EXPECT_EQ(seen["refused_statuses"], "403 403 403 403 403");
  EXPECT_EQ(seen["refused_changed_nothing"], "True");
  // Malformed commands, an oversized one, a wrong method, a bad frame number, a path outside the page.
  EXPECT_EQ(seen["malformed_statuses"], "400 400 413 405 400 404 405");
  EXPECT_EQ(seen["page_errors"], "0");

  // The page's save and recording went into --out; the recording, begun mid-flight, replays from 0 the
  // very rows the live flight had from where it began.
  EXPECT_EQ(seen["status_after_save"], "saved " + linux_dir + "/out/save-001.scn");
  EXPECT_NE(ReadText(dir + "/out/save-001.scn").find("PIPE 3 "), std::string::npos);
  EXPECT_EQ(seen["status_after_record"], "recording stopped");
  EXPECT_EQ(seen["status_after_reload"].rfind("module reloaded at t = ", 0), 0u) << seen["status_after_reload"];
  EXPECT_NE(seen["status_after_reload"].find(" s: 1 vessel carried over"), std::string::npos)
      << seen["status_after_reload"];
  EXPECT_EQ(seen["reload_in_event_log"], "True");
  const std::string events = ReadText(dir + "/out/recording-001/events.log");
  const std::size_t end = events.rfind("end complete ");
  ASSERT_NE(end, std::string::npos) << events;
  const std::string until = events.substr(end + 13, events.find('\n', end) - end - 13);
  const ProgramResult replay = RunSim(
      {"run", "--playback", dir + "/out/recording-001", "--until", until, "--trace", dir + "/replay.csv", "--quiet"});
  ASSERT_EQ(replay.status, 0) << replay.err;
  ExpectReplayWithinFlight(ReadTrace(dir + "/replay.csv"), trace);

  // Ctrl+C stops it as it stops `run`.
  EXPECT_EQ(seen["exit_status"], "130");
  EXPECT_NE(ReadText(dir + "/live-err.txt").find("stopped by SIGINT"), std::string::npos);

  // What the page measured, for the log (speed is the benchmark's to judge, not a test's).
  EXPECT_FALSE(seen["frames_per_second"].empty());
  RecordProperty("frames_per_second", seen["frames_per_second"]);
  RecordProperty("command_to_frame_ms", seen["click_to_frame_ms"]);
  std::printf("live page: %s frames/s reached; command to repainted frame: %s ms\n", seen["frames_per_second"].c_str(),
              seen["click_to_frame_ms"].c_str());
}

}  // namespace
}  // namespace vxtest
