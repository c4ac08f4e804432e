/*
 * Polls a file's signature and compares it with two remembered ones: the last seen, where a
 * difference restarts the settling clock, and the last taken, which decides whether a settled file
 * is new.
 */
#include "sim/live/module_watch.h"

namespace sim {

ModuleWatch::ModuleWatch(std::string path) : path_(std::move(path)), taken_(Look()), seen_(taken_) {}

ModuleWatch::Signature ModuleWatch::Look() const {
  Signature s;
  std::error_code ec;
  const auto status = std::filesystem::status(path_, ec);
  if (ec || !std::filesystem::is_regular_file(status)) return s;
  s.size = std::filesystem::file_size(path_, ec);
  if (ec) return Signature{};
  s.modified = std::filesystem::last_write_time(path_, ec);
  if (ec) return Signature{};
  s.exists = true;
  return s;
}

void ModuleWatch::TakeNow() { taken_ = seen_ = Look(); }

bool ModuleWatch::Rebuilt(Clock::time_point now) {
  if (now < next_look_) return false;
  next_look_ = now + kLookEvery;
  const Signature now_seen = Look();
  if (!(now_seen == seen_)) {
    seen_ = now_seen;
    seen_since_ = now;
    return false;
  }
  // A file that changes and then returns to the taken signature reports nothing.
  if (!seen_.exists || seen_ == taken_ || now - seen_since_ < kSettle) return false;
  taken_ = seen_;
  return true;
}

}  // namespace sim
