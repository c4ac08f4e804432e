// The CSV trace of a run: one row per vessel at the start and after every step. Numbers are written in
// their shortest form that reads back to the same double; text fields are quoted as RFC 4180 asks
// when they hold a comma, a quote or a line break.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "sim/world/vec.h"

namespace sim {

// The attitude groups' levels, in type order from pitch up (3) to back (14).
constexpr int kTraceGroups = 12;

// What one vessel shows at one time.
struct TraceRow {
  double t = 0;
  std::string_view vessel;
  int pump_state = 0;
  double pipe_pos = 0;
  double pipe_anim = 0;
  double propellant_kg = 0;
  std::string_view docked_to;  // the mate's name; empty when free
  Vec3 pos;                    // m
  Vec3 vel;                    // m/s
  Vec3 att_deg;                // Euler angles as the scenario writes them
  Vec3 vrot_deg_s;
  double mass_kg = 0;
  double levels[kTraceGroups] = {};
};

// The header line, without its line break.
extern const char kTraceHeader[];

// Appends one row, with its line break, to out.
void AppendTraceRow(const TraceRow& row, std::string* out);

class TraceCsv {
 public:
  TraceCsv() = default;
  ~TraceCsv();
  TraceCsv(const TraceCsv&) = delete;
  TraceCsv& operator=(const TraceCsv&) = delete;

  bool Open(const std::string& path, std::string* error);
  bool is_open() const { return file_ != nullptr; }
  // Allocates nothing once its buffers have grown to a megabyte and the longest row.
  void WriteRow(const TraceRow& row);
  bool Close(std::string* error);

 private:
  static constexpr std::size_t kFlushAt = 1 << 20;
  // Rows gather in buffer_; a full one is handed to a thread of the trace's own, which writes it while
  // the next fills, so the flight does not wait for the file system.
  void HandOver();
  void Finish();
  void Write();

  std::FILE* file_ = nullptr;
  std::string path_;
  std::string buffer_;
  std::string pending_;  // the writer's: written, then cleared
  bool has_pending_ = false, stopping_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread writer_;
};

}  // namespace sim
