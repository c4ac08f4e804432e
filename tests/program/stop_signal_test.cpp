// A run stopped from outside: the first SIGINT or SIGTERM ends it after the current step with its
// trace and recording whole (the recording marked interrupted, replayable with --partial) and no save;
// a second signal ends it at once. Natively with POSIX signals; in the Windows suite the console's
// Ctrl+C reaching the program's console control handler (under Wine, a SIGINT: background_program.h),
// for the cases that are not about FIFOs. (A SIGTERM under Wine ends a Windows program outright, as
// TerminateProcess would, so it is not a Windows case.)
#include <gtest/gtest.h>

#include <csignal>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "sim/files/file_util.h"
#include "sim/flight/stop_signal.h"
#include "tests/fixtures/background_program.h"
#include "tests/fixtures/program_runner.h"

namespace vxtest {
namespace {

std::string Demo() { return sim::ProgramDirectory() + "/flights/demo.scn"; }

// Once the program's own SIGINT and SIGTERM handlers are in place. Under Wine the console handler is
// not to be seen from outside: the cases wait for what the flight writes instead.
bool HandlesStopSignals(BackgroundProgram& run) {
#if defined(_WIN32)
  return run.running();
#else
  std::ifstream status("/proc/" + std::to_string(run.pid()) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, 7, "SigCgt:") != 0) continue;
    unsigned long long caught = std::strtoull(line.c_str() + 7, nullptr, 16);
    return (caught >> (SIGINT - 1) & 1) && (caught >> (SIGTERM - 1) & 1);
  }
  return false;
#endif
}

bool Eventually(const std::function<bool()>& condition) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The temporary file a streamed output NAME is written to in dir (".NAME.PID-N.tmp"); empty if none.
std::string Temporary(const std::string& dir, const std::string& name) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string file = entry.path().filename().string();
    if (file.compare(0, name.size() + 2, "." + name + ".") == 0 && file.size() > 4 &&
        file.compare(file.size() - 4, 4, ".tmp") == 0) {
      return entry.path().string();
    }
  }
  return "";
}

std::string LastLine(const std::string& text) {
  if (text.empty() || text.back() != '\n') return "(no line end)";
  std::size_t start = text.size() < 2 ? std::string::npos : text.rfind('\n', text.size() - 2);
  start = start == std::string::npos ? 0 : start + 1;
  return text.substr(start, text.size() - 1 - start);
}

TEST(StopSignalTest, TheFirstSignalEndsTheRunAfterTheStepWithTheTraceAndRecordingWhole) {
  struct Case {
    int signal_number;
    const char* name;
    int status;
  };
#if defined(_WIN32)
  const std::vector<Case> cases = {{SIGINT, "SIGINT", 130}};
#else
  const std::vector<Case> cases = {{SIGINT, "SIGINT", 130}, {SIGTERM, "SIGTERM", 143}};
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = ScratchDir(c.name);
    WriteText(dir + "/flight.inp", "0.5 key 25\n0.6 thrust up 0.5\n");
    BackgroundProgram run({"run", Demo(), "--script", dir + "/flight.inp", "--until", "1000000", "--record",
                           dir + "/rec", "--trace", dir + "/t.csv", "--save", dir + "/never.scn", "--png", dir + "/png",
                           "--quiet"},
                          dir);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(Eventually([&] { return HandlesStopSignals(run) || !run.running(); }));
    // The event is in the log while the flight goes on: each line is written as it comes, into the
    // temporary file that becomes events.log when the recording ends.
    ASSERT_TRUE(Eventually(
        [&] { return ReadText(Temporary(dir + "/rec", "events.log")).find("PIPE OUT\n") != std::string::npos; }));
    ASSERT_TRUE(run.running()) << run.err();
    run.Signal(c.signal_number);
    ASSERT_EQ(run.Wait(std::chrono::seconds(30)), c.status) << run.err();

    std::string message = std::string("veltrix-sim: stopped by ") + c.name + " at t = ";
    std::string err = run.err();
    std::size_t at = err.find(message);
    ASSERT_NE(at, std::string::npos) << err;
    double stopped_at = std::strtod(err.c_str() + at + message.size(), nullptr);
    EXPECT_GT(stopped_at, 0.5);
    for (const char* log : {"/rec/events.log", "/rec/inputs.log"}) {
      std::string last = LastLine(ReadText(dir + log));
      ASSERT_EQ(last.compare(0, 16, "end interrupted "), 0) << log << ": " << last;
      EXPECT_NEAR(std::strtod(last.c_str() + 16, nullptr), stopped_at, 1e-6) << log;
    }
    std::string trace = ReadText(dir + "/t.csv");
    EXPECT_EQ(trace.back(), '\n');  // no row cut in half
    EXPECT_FALSE(Exists(dir + "/never.scn"));
    EXPECT_FALSE(Exists(dir + "/png"));

    if (c.signal_number != SIGINT) continue;
    // The interrupted recording replays only when asked, and then to the very same trace.
    ProgramResult refused = RunSim({"run", "--playback", dir + "/rec", "--until", "1000000", "--quiet"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("the recording was interrupted at"), std::string::npos) << refused.err;
    ProgramResult replayed = RunSim({"run", "--playback", dir + "/rec", "--partial", "--until", "1000000", "--trace",
                                     dir + "/replayed.csv", "--quiet"});
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_NE(replayed.err.find("replaying it up to there"), std::string::npos) << replayed.err;
    EXPECT_EQ(ReadText(dir + "/replayed.csv"), trace);
  }
}

// Files in dir, links and temporaries too.
std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    names.push_back(entry.path().filename().string());
  return names;
}

bool AnyTemporary(const std::string& dir) {
  for (const std::string& name : Listing(dir)) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) return true;
  }
  return false;
}

#if !defined(_WIN32)  // timed on POSIX signals; the console event's own promises are tested above
// Outputs whole across a late signal: a flight with every kind of output, stopped by one SIGINT at many
// moments, from its last steps through its last file. Wherever it comes no temporary file is left, and
// each output is whole or named in the message as not written, and then not there.
TEST(StopSignalTest, ALateSignalLeavesEachOutputWholeOrNamedAsNotWritten) {
  const std::string base = ScratchDirForCurrentTest();
  WriteText(base + "/flight.inp", "0.5 key 25\n");
  auto args = [&](const std::string& dir) {
    return std::vector<std::string>{
        "run",          Demo(),           "--script",     base + "/flight.inp", "--until", "2000",           "--quiet",
        "--trace",      dir + "/t.csv",   "--record",     dir + "/rec",         "--save",  dir + "/end.scn", "--junit",
        dir + "/j.xml", "--summary-json", dir + "/s.json"};
  };
  // How long the whole run takes undisturbed, from its handlers to its end.
  const std::string calm = ScratchDir("calm");
  BackgroundProgram undisturbed(args(calm), calm);
  ASSERT_TRUE(Eventually([&] { return HandlesStopSignals(undisturbed) || !undisturbed.running(); }));
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(undisturbed.Wait(std::chrono::seconds(120)), 0) << undisturbed.err();
  const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  struct Output {
    const char* named;  // as the message names it
    std::string path;   // below the run's folder
    const char* whole;  // how the file ends when it is whole
  };
  std::mt19937 random(20270103);  // fixed: a failure comes back
  std::uniform_real_distribution<double> moment(0.0, 1.1);
  for (int i = 0; i < 12; ++i) {
    const std::string dir = ScratchDir(std::to_string(i));
    const Output outputs[] = {{"the trace ", "/t.csv", "\n"},
                              {"the recording ", "/rec/events.log", "end complete 2000\n"},
                              {"the recording ", "/rec/inputs.log", "end complete 2000\n"},
                              {"the recording ", "/rec/scenario.scn", "END_SHIPS\n"},
                              {"the save ", "/end.scn", "END_SHIPS\n"},
                              {"the JUnit file ", "/j.xml", ">\n"},
                              {"the summary ", "/s.json", "}\n"}};
    BackgroundProgram run(args(dir), dir);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(Eventually([&] { return HandlesStopSignals(run) || !run.running(); }));
    const double delay = moment(random) * whole;
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    run.Signal(SIGINT);
    const int status = run.Wait(std::chrono::seconds(30));
    const std::string err = run.err();
    SCOPED_TRACE("signal at " + std::to_string(delay) + " s of " + std::to_string(whole) + " s: " + err);
    ASSERT_TRUE(status == 0 || status == 130);
    // A step that does not end within a second of the signal (a machine under load) keeps what the trace
    // and the recording hold so far, as it says; every other stop leaves no temporary file.
    const bool step_cut = err.find("stopped by SIGINT during a step") != std::string::npos;
    if (step_cut) continue;
    EXPECT_FALSE(AnyTemporary(dir));
    EXPECT_FALSE(AnyTemporary(dir + "/rec"));
    // A loaded machine may still be setting the flight up: then nothing is written.
    const bool before = err.find("stopped by SIGINT before the flight") != std::string::npos;
    const bool during = err.find("stopped by SIGINT at t = ") != std::string::npos;
    const std::size_t missing = err.find("not written: ");
    for (const Output& output : outputs) {
      const std::string text = ReadText(dir + output.path);
      const bool named = missing != std::string::npos &&
                         err.find(std::string(output.named) + dir, missing) != std::string::npos;
      if (before) {
        EXPECT_FALSE(Exists(dir + output.path)) << output.path;
        continue;
      }
      if (during) {
        // Stopped in the flight: the trace and the recording end there, and the JUnit file says the flight
        // did not end; nothing else is written.
        const bool flight_file = output.path == "/t.csv" || output.path.compare(0, 5, "/rec/") == 0;
        if (output.path == "/j.xml") {
          EXPECT_NE(text.find("<error"), std::string::npos) << text;
          continue;
        }
        EXPECT_EQ(Exists(dir + output.path), flight_file) << output.path;
        continue;
      }
      if (named) {
        EXPECT_FALSE(Exists(dir + output.path)) << output.path << " is named as not written";
        continue;
      }
      ASSERT_TRUE(Exists(dir + output.path)) << output.path;
      const std::string end = output.whole;
      EXPECT_TRUE(text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0)
          << output.path << " is not whole";
    }
  }
}
#endif

// One signal ends the program wherever it waits, with its status and one line: in an open of a FIFO
// nobody reads, in a step whose trace write is blocked, in writing the saves and the pictures. The
// bound is loose (the program's own is a few seconds): the test checks that it ends, not how fast.
TEST(StopSignalTest, OneSignalEndsTheProgramWhereverItWaits) {
  struct Case {
    const char* name;
    int signal_number;
    int status;
    // Prepares dir and returns the run's words after "run SCENARIO".
    std::function<std::vector<std::string>(const std::string& dir)> prepare;
    // True once the run waits where the case wants the signal to come.
    std::function<bool(const std::string& dir)> ready;
    const char* line;  // what the last line of its standard error says after "stopped by SIGNAL"
    std::function<void(const std::string& dir)> check;
  };
#if defined(_WIN32)
  const int kPictureSignal = SIGINT, kPictureStatus = 130;
#else
  const int kPictureSignal = SIGTERM, kPictureStatus = 143;
#endif
  std::vector<Case> cases = {
      {"in writing the pictures", kPictureSignal, kPictureStatus,
       [](const std::string& dir) {
         std::string fleet = "BEGIN_SHIPS\n";
         for (int i = 0; i < 100; ++i)
           fleet += "V" + std::to_string(i) + ":VELTRIX\n  POS " + std::to_string(50 * i) + " 0 0\nEND\n";
         WriteText(dir + "/fleet.scn", fleet + "END_SHIPS\n");
         return std::vector<std::string>{"--until", "0.1", "--png", dir + "/png"};
       },
       // After the flight: the pictures finish, or when they cannot in time none is left half-written.
       [](const std::string& dir) { return !Listing(dir + "/png").empty(); }, " after the flight",
       [](const std::string& dir) { EXPECT_FALSE(AnyTemporary(dir + "/png")); }},
  };
#if !defined(_WIN32)
  auto fifo = [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; };
  const Case fifo_cases[] = {
      {"in opening a trace FIFO nobody reads", SIGTERM, 143,
       [&](const std::string& dir) {
         EXPECT_TRUE(fifo(dir + "/trace.fifo"));
         return std::vector<std::string>{"--record", dir + "/rec", "--trace", dir + "/trace.fifo"};
       },
       [](const std::string& dir) { return AnyTemporary(dir + "/rec"); }, " before the flight: nothing was written",
       [](const std::string& dir) { EXPECT_TRUE(Listing(dir + "/rec").empty()); }},
      {"in opening a save FIFO nobody reads", SIGINT, 130,
       [&](const std::string& dir) {
         EXPECT_TRUE(fifo(dir + "/save.fifo"));
         return std::vector<std::string>{"--until", "1", "--trace", dir + "/t.csv", "--save", dir + "/save.fifo"};
       },
       // The flight has ended: the save is not started, or waited for until it cannot be; the trace is whole.
       [](const std::string& dir) { return Exists(dir + "/t.csv"); }, " after the flight",
       [](const std::string& dir) {
         EXPECT_EQ(ReadText(dir + "/t.csv").back(), '\n');
         EXPECT_FALSE(AnyTemporary(dir));
       }},
      {"in a step whose trace write is blocked", SIGTERM, 143,
       [&](const std::string& dir) {
         EXPECT_TRUE(fifo(dir + "/trace.fifo"));
         return std::vector<std::string>{"--until", "1000000", "--trace", dir + "/trace.fifo"};
       },
       // The test holds the FIFO open and reads nothing; the run fills it and waits in a write.
       [](const std::string&) {
         std::this_thread::sleep_for(std::chrono::milliseconds(500));
         return true;
       },
       " during a step", nullptr},
  };
  cases.insert(cases.end(), std::begin(fifo_cases), std::end(fifo_cases));
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = ScratchDir(c.name[3] == 'o' ? "open" : c.name[3] == 'a' ? "step" : "pictures");
    std::vector<std::string> words = c.prepare(dir);
    const std::string scenario = Exists(dir + "/fleet.scn") ? dir + "/fleet.scn" : Demo();
    std::vector<std::string> args = {"run", scenario, "--quiet"};
    args.insert(args.end(), words.begin(), words.end());
#if !defined(_WIN32)
    int held = -1;  // the blocked step's FIFO, open for reading and never read
    if (std::string(c.name).find("blocked") != std::string::npos)
      held = open((dir + "/trace.fifo").c_str(), O_RDONLY | O_NONBLOCK);
#endif
    BackgroundProgram run(args, dir);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(Eventually([&] { return HandlesStopSignals(run) || !run.running(); }));
    ASSERT_TRUE(Eventually([&] { return c.ready(dir) || !run.running(); }));
    ASSERT_TRUE(run.running()) << run.err();
    run.Signal(c.signal_number);
    EXPECT_EQ(run.Wait(std::chrono::seconds(20)), c.status) << run.err();
#if !defined(_WIN32)
    if (held >= 0) close(held);
#endif
    const std::string expected = std::string("veltrix-sim: stopped by ") + sim::StopSignalName(c.signal_number) +
                                 c.line;
    EXPECT_EQ(LastLine(run.err()).compare(0, expected.size(), expected), 0) << run.err();
    if (c.check) c.check(dir);
  }
}

}  // namespace
}  // namespace vxtest
