#include "sim/program/stop_signal.h"

#include <csignal>

#if defined(_WIN32)
#include <stdlib.h>
#else
#include <unistd.h>
#endif

namespace sim {
namespace {

volatile std::sig_atomic_t g_stop_signal = 0;

// Only async-signal-safe work here: a flag, and _exit for the second signal.
extern "C" void OnStopSignal(int signal_number) {
  if (g_stop_signal != 0) _exit(128 + signal_number);
  g_stop_signal = signal_number;
#if defined(_WIN32)
  // The C runtime puts the default handler back before calling this one.
  std::signal(signal_number, OnStopSignal);
#endif
}

}  // namespace

void InstallStopHandlers() {
#if defined(_WIN32)
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
#else
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Restarted, so a write or an open that the first signal interrupts goes on and the run ends cleanly.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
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

}  // namespace sim
