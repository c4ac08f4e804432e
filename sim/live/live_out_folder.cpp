/*
 * Finds output names by probing the disk afresh on each call, and spaces saves by one time shared
 * by the whole process; neither function creates a file.
 */
#include "sim/live/live_out_folder.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>

namespace sim {

std::string NextLiveOutput(const std::string& dir, const char* prefix, const char* suffix, std::string* why) {
  // Gaps are filled: with 001 and 003 present, 002 comes next.
  for (int n = 1; n <= kMaxLiveOutputs; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%03d%s", prefix, n, suffix);
    std::string path = dir + "/" + name;
    std::error_code ec;
    // symlink_status: a link is something, wherever it points.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return path;
  }
  *why = dir + " holds " + std::to_string(kMaxLiveOutputs) + " of the page's " + prefix +
         "s already: no more are made there (move them, or start with another --out)";
  return "";
}

bool LiveSaveAllowed(std::string* why) {
  using Clock = std::chrono::steady_clock;
  static std::mutex mutex;
  static Clock::time_point last;
  // The steady clock's epoch is unspecified, so last means nothing before the first save.
  static bool any = false;
  const std::lock_guard<std::mutex> lock(mutex);
  const Clock::time_point now = Clock::now();
  if (any && now - last < std::chrono::duration<double>(kLiveSaveInterval)) {
    char text[96];
    std::snprintf(text, sizeof text, "not saved: saves come at most one each %g s", kLiveSaveInterval);
    *why = text;
    // last is left alone, so refused calls don't push the next save further off.
    return false;
  }
  last = now;
  any = true;
  return true;
}

}  // namespace sim
