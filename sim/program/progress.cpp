/*
 * Draws a one-line progress bar on standard error by returning to the line's start and overwriting
 * it. Update passes each call through the sampled clock, the starting delay and the redraw
 * interval before ProgressLine builds the text. Finish blanks the line, and the destructor calls
 * it too, so a run that ends early leaves no bar behind.
 */
#include "sim/program/progress.h"

#include <cmath>
#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace sim {
namespace {
const auto kDelay = std::chrono::seconds(1);
const auto kInterval = std::chrono::milliseconds(100);
const int kWidth = 40;
const int kLineRoom = 160;

// "2 h 05 min", "3 min 07 s", "42 s": as precise as a guess deserves.
std::string Duration(double seconds) {
  char text[48];
  // Rounded before the unit is chosen, so 59.6 becomes 60 and reads "1 min 00 s", never "60 s".
  long s = std::lround(seconds);
  if (s >= 3600) {
    // 7500 s gives 2 h and 125 % 60 = 5, so "2 h 05 min".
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

std::string ProgressLine(double done, double total, double elapsed) {
  // A run of no length counts as complete, which also avoids dividing by zero.
  double fraction = total > 0 ? done / total : 1.0;
  if (fraction > 1) fraction = 1;
  if (fraction < 0) fraction = 0;
  // Truncated, so the bar is full only at the very end: 0.99 fills 39 of 40 places.
  int filled = static_cast<int>(fraction * kWidth);
  std::string bar(static_cast<std::size_t>(kWidth), '-');
  for (int i = 0; i < filled; ++i) bar[static_cast<std::size_t>(i)] = '#';
  char text[kLineRoom];
  int n = std::snprintf(text, sizeof text, "[%s] %5.1f%%  t = %.1f of %.1f s", bar.c_str(), fraction * 100, done,
                        total);
  std::string line(text, n > 0 ? static_cast<std::size_t>(n) : 0);
  // Both must be positive or the rate would be zero or undefined. With 50 of 200 s done in 10 s
  // the rate is 5, leaving 150 / 5 = 30 s.
  if (elapsed > 0 && done > 0) {
    const double rate = done / elapsed;  // simulated seconds a wall second
    std::snprintf(text, sizeof text, "  %.0fx real time, about %s left", rate,
                  Duration((total - done) / rate).c_str());
    line += text;
  }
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
  // last_draw_ holds no real time until the first draw, hence the test of drawn_ before it.
  if (now - start_ < kDelay || (drawn_ && now - last_draw_ < kInterval)) return;
  last_draw_ = now;
  drawn_ = true;
  const std::chrono::duration<double> elapsed = now - start_;
  // Padded so a shorter line covers the end of the one before.
  std::fprintf(stderr, "\r%-*s", kLineRoom - 40, ProgressLine(done, total, elapsed.count()).c_str());
  std::fflush(stderr);
}

void ProgressBar::Finish() {
  // Makes a second call harmless, as when the destructor follows an explicit Finish.
  if (!drawn_) return;
  std::fprintf(stderr, "\r%*s\r", kLineRoom - 40, "");
  std::fflush(stderr);
  drawn_ = false;
}

}  // namespace sim
