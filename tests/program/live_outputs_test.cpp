// What the live page writes and says: its numbered saves and recordings (never through a planted link,
// bounded in count and rate), an --out that cannot hold them refused at the start, and the script's
// expectations reported when the flight ends.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "sim/files/file_util.h"
#include "sim/live/live_out_folder.h"
#include "tests/fixtures/program_runner.h"
#include "tests/fixtures/test_files.h"

#if !defined(_WIN32)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vxtest {
namespace {

namespace fs = std::filesystem;

TEST(LiveOutFolderTest, TheNextNumberSkipsAnythingThereAndStopsAtTheCap) {
  const std::string dir = ScratchDirForCurrentTest();
  std::string why;
  EXPECT_EQ(sim::NextLiveOutput(dir, "save", ".scn", &why), dir + "/save-001.scn");
#if !defined(_WIN32)
  // A dangling link is something: the save goes to the next number, never through the link.
  fs::create_symlink(dir + "/outside/x.scn", dir + "/save-001.scn");
  EXPECT_EQ(sim::NextLiveOutput(dir, "save", ".scn", &why), dir + "/save-002.scn");
#endif
  for (int n = 1; n <= sim::kMaxLiveOutputs; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/recording-%03d", n);
    fs::create_directory(dir + name);
  }
  EXPECT_EQ(sim::NextLiveOutput(dir, "recording", "", &why), "");
  EXPECT_EQ(why, dir +
                     " holds 999 of the page's recordings already: no more are made there (move them, or start "
                     "with another --out)");
}

TEST(LiveOutFolderTest, SavesComeAtMostOneEachInterval) {
  std::string why;
  std::this_thread::sleep_for(std::chrono::duration<double>(sim::kLiveSaveInterval));
  ASSERT_TRUE(sim::LiveSaveAllowed(&why));
  int refused = 0;
  for (int i = 0; i < 80; ++i) refused += sim::LiveSaveAllowed(&why) ? 0 : 1;
  EXPECT_GE(refused, 79) << "a burst of saves makes at most one more file";
  EXPECT_EQ(why, "not saved: saves come at most one each 0.25 s");
  std::this_thread::sleep_for(std::chrono::duration<double>(sim::kLiveSaveInterval * 1.2));
  EXPECT_TRUE(sim::LiveSaveAllowed(&why));
}

#if !defined(_WIN32)
std::string Demo() { return sim::ProgramDirectory() + "/flights/demo.scn"; }

TEST(LiveCommandLineTest, AnOutThatCannotHoldTheSavesIsRefusedAtTheStart) {
  const std::string dir = ScratchDirForCurrentTest();
  WriteText(dir + "/a-file", "not a folder\n");
  for (const std::string& out : {std::string("/dev/null"), dir + "/a-file"}) {
    ProgramResult r = RunSim({"live", Demo(), "--port", "0", "--out", out});
    EXPECT_EQ(r.status, 2) << out;
    EXPECT_NE(r.err.find("--out " + out + ": exists and is not a folder"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "nothing served";
  }
}

// GET path from the loopback server on port, as a browser on the same machine asks; the answer whole.
std::string Get(int port, const std::string& path) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nConnection: close\r\n\r\n";
    if (write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
      char buffer[4096];
      for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
    }
  }
  close(fd);
  return answer;
}

// A live flight of the demo with dir/s.inp as its script, its output in dir/out.txt and dir/err.txt.
pid_t StartLive(const std::string& dir, const char* warp) {
  const std::string program = sim::ProgramDirectory() + "/veltrix-sim", demo = Demo(), script = dir + "/s.inp",
                    out = dir + "/out", out_txt = dir + "/out.txt", err_txt = dir + "/err.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen(out_txt.c_str(), "w", stdout) || !std::freopen(err_txt.c_str(), "w", stderr)) _exit(127);
    execl(program.c_str(), program.c_str(), "live", demo.c_str(), "--port", "0", "--warp", warp, "--quiet", "--script",
          script.c_str(), "--out", out.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// The page's state, asked until it holds what or 30 s have gone by; the last state read.
std::string StateOnceItHolds(const std::string& dir, const std::string& what) {
  int port = 0;
  std::string state;
  for (int i = 0; i < 600 && state.find(what) == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string out = ReadText(dir + "/out.txt");
    const std::size_t at = out.find("http://127.0.0.1:");
    if (at != std::string::npos) port = std::atoi(out.c_str() + at + 17);
    if (port) state = Get(port, "/state");
  }
  return state;
}

// The status the program ends with after an interrupt.
int InterruptAndWait(pid_t pid) {
  kill(pid, SIGINT);
  int raw = 0;
  if (waitpid(pid, &raw, 0) != pid || !WIFEXITED(raw)) return -1;
  return WEXITSTATUS(raw);
}

// The script's expectations are checked in a live flight as in a run, and said when it ends.
TEST(LiveExpectationsTest, AreCheckedAndReportedWhenTheFlightEnds) {
  const std::string dir = ScratchDirForCurrentTest();
  WriteText(dir + "/s.inp", "0.5 key 25\n1 expect pump_state == DEPLOY\n1 expect pump_state == READY\n");
  const pid_t pid = StartLive(dir, "max");
  ASSERT_GT(pid, 0);
  // Interrupted once both are decided, however long the start took on a busy machine.
  StateOnceItHolds(dir, "expectation failed");
  EXPECT_EQ(InterruptAndWait(pid), 130) << ReadText(dir + "/err.txt");
  const std::string out = ReadText(dir + "/out.txt"), err = ReadText(dir + "/err.txt");
  EXPECT_NE(out.find("expectations: 1 passed, 1 failed"), std::string::npos) << out;
  EXPECT_NE(out.find("ok   " + dir + "/s.inp:2: t = 1 s, Tanker-1: pump_state == DEPLOY holds"), std::string::npos)
      << out;
  EXPECT_NE(err.find("expectation failed: " + dir + "/s.inp:3: t = 1 s, Tanker-1: expected pump_state == READY"),
            std::string::npos)
      << err;
}

// Each result shows on the page as it is decided, held or failed: in the event log of its state.
TEST(LiveExpectationsTest, EachResultShowsInThePagesEventLog) {
  const std::string dir = ScratchDirForCurrentTest();
  WriteText(dir + "/s.inp", "0.5 key 25\n1 expect pump_state == READY\n0.9 expect pump_state == DEPLOY\n");
  const pid_t pid = StartLive(dir, "10");
  ASSERT_GT(pid, 0);
  const std::string state = StateOnceItHolds(dir, "expectation failed");
  InterruptAndWait(pid);
  EXPECT_NE(state.find("expectation failed: s.inp:2: pump_state == READY, actual DEPLOY"), std::string::npos)
      << state.substr(0, 2000);
  EXPECT_NE(state.find("expectation held: s.inp:3: pump_state == DEPLOY, actual DEPLOY"), std::string::npos)
      << state.substr(0, 2000);
}
#endif

}  // namespace
}  // namespace vxtest
