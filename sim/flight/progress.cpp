#include "sim/flight/progress.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#include <io.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace sim {
namespace {
const auto kDelay = std::chrono::seconds(1);
const auto kInterval = std::chrono::milliseconds(100);
const int kMaxBar = 40;  // the bar's cells on a wide terminal
const int kMinBar = 10;

// "2 h 05 min", "3 min 07 s", "42 s": as precise as a guess deserves.
std::string Duration(double seconds) {
  char text[48];
  long s = std::lround(seconds);
  if (s >= 3600) {
    std::snprintf(text, sizeof text, "%ld h %02ld min", s / 3600, s / 60 % 60);
  } else if (s >= 60) {
    std::snprintf(text, sizeof text, "%ld min %02ld s", s / 60, s % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld s", s);
  }
  return text;
}

}  // namespace

bool StandardErrorIsTerminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

int TerminalColumns() {
#if defined(_WIN32)
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) {
    return info.srWindow.Right - info.srWindow.Left + 1;
  }
#else
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
#endif
  const char* columns = std::getenv("COLUMNS");
  const int n = columns ? std::atoi(columns) : 0;
  return n > 0 ? n : 80;
}

std::string ProgressLine(double done, double total, double elapsed, int columns) {
  double fraction = total > 0 ? done / total : 1.0;
  if (fraction > 1) fraction = 1;
  if (fraction < 0) fraction = 0;
  char text[160];
  std::snprintf(text, sizeof text, " %5.1f%%  t = %.1f of %.1f s", fraction * 100, done, total);
  std::string rest = text;
  // The last column stays free: a line filling it wraps on some terminals.
  const int room = columns - 1;
  if (elapsed > 0 && done > 0) {
    const double rate = done / elapsed;  // simulated seconds a wall second
    std::snprintf(text, sizeof text, "  %.0fx real time, about %s left", rate, Duration((total - done) / rate).c_str());
    // Left out on a terminal too narrow for it beside the shortest bar.
    if (kMinBar + 2 + rest.size() + std::strlen(text) <= static_cast<std::size_t>(room)) rest += text;
  }
  int width = room - 2 - static_cast<int>(rest.size());
  if (width > kMaxBar) width = kMaxBar;
  if (width < kMinBar) width = kMinBar;
  const int filled = static_cast<int>(fraction * width);
  std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(width - filled), '-') + "]" + rest;
  if (room > 0 && line.size() > static_cast<std::size_t>(room)) line.resize(static_cast<std::size_t>(room));
  return line;
}

// The clock is read about every 10 ms of steps, not on every step.
ProgressBar::ProgressBar(bool enabled)
    : enabled_(enabled && StandardErrorIsTerminal()),
      clock_(std::chrono::milliseconds(10)),
      start_(std::chrono::steady_clock::now()) {}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::Update(double done, double total) {
  if (!enabled_) return;
  std::chrono::steady_clock::time_point now;
  if (!clock_.Sample(&now)) return;
  if (now - start_ < kDelay || (drawn_ && now - last_draw_ < kInterval)) return;
  last_draw_ = now;
  drawn_ = true;
  const std::chrono::duration<double> elapsed = now - start_;
  // Read at every draw: the terminal may be resized during the run. Padded so a shorter line covers the
  // end of the one before.
  width_ = TerminalColumns() - 1;
  std::fprintf(stderr, "\r%-*s", width_, ProgressLine(done, total, elapsed.count(), width_ + 1).c_str());
  std::fflush(stderr);
}

void ProgressBar::Finish() {
  if (!drawn_) return;
  std::fprintf(stderr, "\r%*s\r", width_, "");
  std::fflush(stderr);
  drawn_ = false;
}

}  // namespace sim
