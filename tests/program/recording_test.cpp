// Recordings as the program writes and replays them: a replay that would not be the flight recorded
// is refused at the line that shows it; an interrupted one replays only when asked, up to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "sim/files/file_util.h"
#include "tests/fixtures/program_runner.h"

namespace vxtest {
namespace {

namespace fs = std::filesystem;

// Drives the simulator's command line to record one second of the demo flight and then replay
// recordings whose logs were left alone, rewritten by hand or replaced on disk. A helper makes the
// baseline: a recording folder, plus a trace of the same flight beside it that later replays are
// compared with. Replays are judged by exit status, by the file and line named in the error text,
// and by whether a trace exists and matches. Each test works in its own scratch folder, so the
// recording has to be made before anything in it is changed.
std::string Demo() { return sim::ProgramDirectory() + "/flights/demo.scn"; }

const char kHeader[] = "veltrix-recording 1 dt 0.02\n";

// A second of the demo flight, recorded: the pump out at 0.5 s, thrust up from 0.6 s.
std::string RecordOneSecond(const std::string& dir) {
  // The two commands land in different logs: the key gives the one event checked below, while the
  // thrust is absent from events.log and belongs to inputs.log.
  WriteText(dir + "/flight.inp", "0.5 key 25\n0.6 thrust up 0.5\n");
  ProgramResult r = RunSim({"run", Demo(), "--script", dir + "/flight.inp", "--until", "1", "--record", dir + "/rec",
                            "--trace", dir + "/recorded.csv", "--quiet"});
  // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void. A
  // failed recording is therefore reported, but the calling test carries on.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadText(dir + "/rec/events.log"), std::string(kHeader) + "0.5 Tanker-1 PIPE OUT\nend complete 1\n");
  return dir + "/rec";
}

TEST(RecordingTest, ARecordingThatIsNotTheFlightIsRefusedAtItsLine) {
  const std::string base = ScratchDirForCurrentTest();
  const std::string good = RecordOneSecond(base);
  struct Case {
    const char* name;
    // Receives the row's own copy of the recording and edits it in place; the files it leaves
    // alone stay as recorded.
    std::function<void(const std::string& rec)> spoil;
    std::vector<std::string> extra;  // more options for the replay
    // Appended to the copy's folder path, so it has to start with a file name. It is searched for
    // as a substring, so the start of a longer message is enough.
    const char* message;
  };
  auto events = [](const std::string& text) {
    // The text is captured by value because the returned function runs later, when the string
    // passed to events() is gone.
    return [text](const std::string& rec) { WriteText(rec + "/events.log", text); };
  };
  const std::string header = kHeader;
  std::vector<Case> cases = {
    {"cut at a line end",
     events(header + "0.5 Tanker-1 PIPE OUT\n"),
     {},
     "events.log:3: no end line: the recording was cut short"},
    {"cut mid-word", events(header + "0.5 Tanker-1 PIP"), {}, "events.log:2: the line is cut short"},
    {"empty", events(""), {}, "events.log: not a recording: the file is empty"},
    {"no first line", events("0.5 Tanker-1 PIPE OUT\nend complete 1\n"), {}, "events.log:1: not a recording"},
    {"another format",
     events("veltrix-recording 2 dt 0.02\nend complete 1\n"),
     {},
     "events.log:1: recording format '2'"},
    {"a malformed line",
     events(header + "0.5 Tanker-1 PIPE OUT\nabc\nend complete 1\n"),
     {},
     "events.log:3: expected a time"},
    {"an unknown vessel",
     events(header + "0.2 Tanker-1 PIPE OUT\n0.5 Nobody PIPE OUT\nend complete 1\n"),
     {},
     "events.log:3: unknown vessel 'Nobody'"},
    {"an unknown vessel in the inputs",
     [](const std::string& rec) {
       // The end stays "complete 1", as in the untouched events.log, so the vessel's name is the
       // only thing wrong.
       WriteText(rec + "/inputs.log", std::string(kHeader) + "0.6 Nobody 11 0.5\nend complete 1\n");
     },
     {},
     "inputs.log:2: unknown vessel 'Nobody'"},
    {"time going backwards",
     events(header + "0.5 Tanker-1 PIPE OUT\n0.4 Tanker-1 PIPE IN\nend complete 1\n"),
     {},
     "events.log:3: time goes backwards"},
    {"an end before the last event",
     events(header + "0.5 Tanker-1 PIPE OUT\nend complete 0.4\n"),
     {},
     "events.log:3: the flight ends before its last line"},
    {"text after the end",
     events(header + "end complete 1\n0.5 Tanker-1 PIPE OUT\n"),
     {},
     "events.log:3: text after the end line"},
    {"logs of two flights",
     events(header + "0.5 Tanker-1 PIPE OUT\nend complete 0.9\n"),
     {},
     "inputs.log:1: its step length or its end differ from events.log's"},
    {"another step length",
     [](const std::string&) {},
     {"--dt", "0.013"},
     "events.log:1: recorded with steps of 0.02 s, replayed with steps of 0.013 s"},
    {"interrupted, replayed without --partial",
     [](const std::string& rec) {
       // Both logs get the same end; changing one alone would make them differ, which is a refusal
       // of its own.
       WriteText(rec + "/events.log", std::string(kHeader) + "0.5 Tanker-1 PIPE OUT\nend interrupted 0.8\n");
       WriteText(rec + "/inputs.log", std::string(kHeader) + "end interrupted 0.8\n");
     },
     {},
     "events.log:3: the recording was interrupted at 0.8 s; --partial replays it up to there"},
    {"events.log a folder",
     [](const std::string& rec) {
       // The file has to go first, since a folder cannot be created under a name a file holds.
       fs::remove(rec + "/events.log");
       fs::create_directory(rec + "/events.log");
     },
     {},
     "events.log: is a directory"},
    {"scenario.scn missing",
     [](const std::string& rec) { fs::remove(rec + "/scenario.scn"); },
     {},
     "scenario.scn: No such file or directory"},
#if !defined(_WIN32)
    {"events.log a link to the zero device",
     [](const std::string& rec) {
       fs::remove(rec + "/events.log");
       // Reading the zero device never reaches an end, so the refusal must come from what kind of
       // file it is, not from its contents.
       fs::create_symlink("/dev/zero", rec + "/events.log");
     },
     {},
     "events.log: is not a regular file"},
#endif
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Folders are numbered rather than named after the case, as those names hold spaces and
    // commas.
    const std::string dir = base + "/" + std::to_string(row++);
    fs::create_directories(dir);
    // Every row starts from a fresh copy, so one row's damage never reaches the next and the
    // flight is recorded only once.
    fs::copy(good, dir + "/rec", fs::copy_options::recursive);
    c.spoil(dir + "/rec");
    // The trace and the save are requested only so that their absence can be checked below: a
    // refused replay must leave no output behind.
    std::vector<std::string> args = {"run",     "--playback",   dir + "/rec", "--until",      "1",
                                     "--trace", dir + "/t.csv", "--save",     dir + "/o.scn", "--quiet"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    ProgramResult r = RunSim(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(dir + "/rec/" + c.message), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(dir + "/t.csv"));
    EXPECT_FALSE(Exists(dir + "/o.scn"));
  }
}

#if !defined(_WIN32)
// The recording's files are the program's own names inside the user's folder: a link planted at one of
// them is replaced by the recording, and the file it named elsewhere is left as it was.
TEST(RecordingTest, ALinkPlantedAtARecordingsFileIsReplacedNotFollowed) {
  const std::string base = ScratchDirForCurrentTest();
  for (const char* name : {"scenario.scn", "events.log", "inputs.log"}) {
    SCOPED_TRACE(name);
    const std::string dir = base + "/" + name;
    fs::create_directories(dir + "/rec");
    WriteText(dir + "/outside.txt", "not the recording's\n");
    fs::create_symlink(dir + "/outside.txt", dir + "/rec/" + name);
    ProgramResult r = RunSim(
        {"run", sim::ProgramDirectory() + "/flights/demo.scn", "--until", "0.1", "--record", dir + "/rec", "--quiet"});
    // Stops the whole test, not just this name, when the run fails.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadText(dir + "/outside.txt"), "not the recording's\n");
    // symlink_status examines the entry itself; status would follow the link and report the file
    // it points to.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(dir + "/rec/" + name)));
    EXPECT_NE(ReadText(dir + "/rec/" + name), "not the recording's\n");
  }
}
#endif

TEST(RecordingTest, AnInterruptedRecordingReplaysUpToWhereItStoppedWhenAskedAndSaysSo) {
  const std::string dir = ScratchDirForCurrentTest();
  const std::string rec = RecordOneSecond(dir);
  WriteText(rec + "/events.log", std::string(kHeader) + "0.5 Tanker-1 PIPE OUT\nend interrupted 0.8\n");
  // The time is 0.6 written with 17 significant digits, which reads back as the same double.
  // Without this input the replay would lack the thrust from 0.6 s on and its trace would part
  // from the recorded one.
  WriteText(rec + "/inputs.log", std::string(kHeader) + "0.59999999999999998 Tanker-1 11 0.5\nend interrupted 0.8\n");
  // --until asks for 1 s, beyond the interruption, so the stop at 0.8 s has to come from the
  // recording.
  ProgramResult r = RunSim(
      {"run", "--playback", rec, "--partial", "--until", "1", "--trace", dir + "/t.csv", "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("events.log:3: the recording was interrupted at 0.8 s; replaying it up to there"),
            std::string::npos)
      << r.err;
  // The replay is the recorded flight's first 0.8 s, and nothing after it: 10 steps of one vessel fewer.
  std::string recorded = ReadText(dir + "/recorded.csv"), replayed = ReadText(dir + "/t.csv");
  // Checks that the replayed trace is a prefix of the recorded one. An empty trace would pass this
  // too; the row count below rules that out, since (1 - 0.8) / 0.02 gives exactly 10 missing rows.
  EXPECT_EQ(recorded.compare(0, replayed.size(), replayed), 0);
  EXPECT_EQ(std::count(recorded.begin(), recorded.end(), '\n') - std::count(replayed.begin(), replayed.end(), '\n'),
            10);
}

TEST(RecordingTest, ARecordedEventNoModuleTakesIsAWarningNamingItsLine) {
  const std::string dir = ScratchDirForCurrentTest();
  const std::string rec = RecordOneSecond(dir);
  // The unknown event sits between a known one and the end, in time order, so the log itself is
  // well formed and only the vessel can turn the event down.
  WriteText(rec + "/events.log", std::string(kHeader) + "0.5 Tanker-1 PIPE OUT\n0.7 Tanker-1 WARP 9\nend complete 1\n");
  ProgramResult r = RunSim({"run", "--playback", rec, "--until", "1", "--trace", dir + "/t.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find(rec + "/events.log:3: vessel Tanker-1 did not take the recorded event 'WARP': a type its "
                             "module does not know"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("events.log:2"), std::string::npos) << "the pump's event is the module's: " << r.err;
  // The event not taken changes nothing in the flight: the trace equals that of the recording made
  // without it.
  EXPECT_EQ(ReadText(dir + "/t.csv"), ReadText(dir + "/recorded.csv"));
}

TEST(RecordingTest, AReplayTakesTheRecordedStepLength) {
  const std::string dir = ScratchDirForCurrentTest();
  WriteText(dir + "/flight.inp", "0.5 key 25\n");
  ASSERT_EQ(RunSim({"run", Demo(), "--script", dir + "/flight.inp", "--until", "1", "--dt", "0.05", "--record",
                    dir + "/rec", "--trace", dir + "/recorded.csv", "--quiet"})
                .status,
            0);
  // No --dt here, so the step can only come from the recording. Giving a different one is refused,
  // as the table above shows.
  ProgramResult r = RunSim({"run", "--playback", dir + "/rec", "--until", "1", "--trace", dir + "/t.csv", "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  // At the default 0.02 s the trace would have 50 rows, not the recorded 20.
  EXPECT_EQ(ReadText(dir + "/t.csv"), ReadText(dir + "/recorded.csv"));
}

}  // namespace
}  // namespace vxtest
