#include "sim/flight/stop_signal.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <vector>

#include "sim/files/file_write.h"

#if defined(_WIN32)
#include <windows.h>
#include <io.h>
#include <stdlib.h>
#else
#include <unistd.h>
#endif

namespace sim {
namespace {

volatile std::sig_atomic_t g_stop_signal = 0;
volatile std::sig_atomic_t g_phase = static_cast<int>(StopPhase::kSetUp);
volatile std::sig_atomic_t g_handled = 0;

// The line's detail, in two buffers: the handler reads the one g_detail names while the program fills
// the other, so it never sees half a text.
constexpr std::size_t kDetailRoom = 2048;
char g_details[2][kDetailRoom] = {" before the flight: nothing was written"};
std::atomic<int> g_detail{0};

void Say(const char* text) {
#if defined(_WIN32)
  _write(2, text, static_cast<unsigned>(std::strlen(text)));
#else
  ssize_t ignored = write(2, text, std::strlen(text));
  (void)ignored;
#endif
}

// The outputs still to be written after the flight, by FlightOutput, as the message names them.
std::vector<std::string> g_pending;

void SayPending() {
  const std::string pending = OutputsNotWritten();
  SetStopPhase(StopPhase::kCommitting,
               pending.empty() ? " after the flight: every output was written"
                               : " after the flight, before its outputs were all in place: not written: " + pending +
                                     "; no temporary file of them is left");
}

// Only async-signal-safe work from here on.
[[noreturn]] void EndNow() {
  // Once the flight has ended nothing half-written is worth keeping: an output is whole or not there.
  RemoveUnfinishedTemporaries(g_phase != static_cast<int>(StopPhase::kFlying));
  if (!g_handled) {
    Say("veltrix-sim: stopped by ");
    Say(StopSignalName(g_stop_signal));
    Say(g_details[g_detail.load()]);
    Say("\n");
  }
  _exit(128 + g_stop_signal);
}

extern "C" void OnStopSignal(int signal_number) {
  const bool second = g_stop_signal != 0;
  if (!second) g_stop_signal = signal_number;
  const bool flying = g_phase == static_cast<int>(StopPhase::kFlying);
  if (second || (!flying && g_phase != static_cast<int>(StopPhase::kCommitting))) EndNow();
  const unsigned wait = flying ? 1 : kCommitSeconds;
#if defined(_WIN32)
  // Called on a thread of the system's own, which waits here for the run to end by itself (it ends
  // the process); a console being closed waits for this thread, a few seconds at most.
  Sleep(wait * 1000);
  if (!g_handled) EndNow();  // as alarm(0) does on POSIX: the run said it saw the stop
#else
  alarm(wait);
#endif
}

#if defined(_WIN32)
// The console's events: Ctrl+C and Ctrl+Break as SIGINT, the console's close, logoff and shutdown
// as SIGTERM.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  OnStopSignal(event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM);
  return TRUE;
}
#endif

#if !defined(_WIN32)
extern "C" void OnStopTimer(int) { EndNow(); }
#endif

}  // namespace

void InstallStopHandlers() {
#if defined(_WIN32)
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Restarted: a write the signal interrupts during a step goes on, and the step ends cleanly.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  action.sa_handler = OnStopTimer;
  sigaction(SIGALRM, &action, nullptr);
  // A FIFO whose reader went away fails the write with its reason instead of killing the program.
  action.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &action, nullptr);
#endif
}

int StopRequested() { return g_stop_signal; }

const char* StopSignalName(int signal_number) {
  switch (signal_number) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "a signal";
  }
}

void SetStopPhase(StopPhase phase, const std::string& detail) {
  const int next = 1 - g_detail.load();
  const std::size_t n = detail.size() < kDetailRoom - 1 ? detail.size() : kDetailRoom - 1;
  std::memcpy(g_details[next], detail.data(), n);
  g_details[next][n] = '\0';
  g_detail.store(next);
  g_phase = static_cast<int>(phase);
}

void BeginCommit(const RunOptions& options) {
  g_pending.assign(8, std::string());
  auto expect = [](FlightOutput output, const std::string& named, const std::string& what) {
    if (!named.empty()) g_pending[static_cast<std::size_t>(output)] = what + " " + named;
  };
  expect(FlightOutput::kTrace, options.trace, "the trace");
  expect(FlightOutput::kRecording, options.record_dir, "the recording");
  expect(FlightOutput::kPipeFrames, options.pipe_frames_dir, "the pipe frames in");
  expect(FlightOutput::kSave, options.save, "the save");
  expect(FlightOutput::kPictures, options.png_dir, "the pictures in");
  expect(FlightOutput::kReport, options.report_dir, "the report in");
  expect(FlightOutput::kJunit, options.junit, "the JUnit file");
  expect(FlightOutput::kSummaryJson, options.summary_json, "the summary");
  SayPending();
}

void OutputWritten(FlightOutput output) {
  const auto i = static_cast<std::size_t>(output);
  if (i >= g_pending.size() || g_pending[i].empty()) return;
  g_pending[i].clear();
  SayPending();
}

std::string OutputsNotWritten() {
  std::string list;
  for (const std::string& output : g_pending) {
    if (!output.empty()) list += (list.empty() ? "" : ", ") + output;
  }
  return list;
}

void StopHandled() {
  g_handled = 1;
#if !defined(_WIN32)
  alarm(0);
#endif
}

}  // namespace sim
