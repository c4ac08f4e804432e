// The CSV trace of a run: one row per vessel at the start and after every step. Numbers are written in
// their shortest form that reads back to the same double; text fields are quoted as RFC 4180 asks
// when they hold a comma, a quote or a line break.
#pragma once

#include <string>
#include <string_view>

#include "sim/files/file_write.h"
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

// Written through OutputFile as a streamed output: the earlier file at the path stays until Close.
class TraceCsv {
 public:
  bool Open(const std::string& path, std::string* error);
  bool is_open() const { return file_.is_open(); }
  // False with "cannot write PATH: reason" as soon as a write fails (rows are handed to the system a
  // buffer of kTraceBuffer bytes at a time). Allocates nothing once its buffers have grown.
  bool WriteRow(const TraceRow& row, std::string* error);
  // Puts the whole trace in its place. On failure the message names the file its rows are kept in.
  bool Close(std::string* error);
  // The run failed: the rows so far stay in their temporary file, whose path is returned (empty when
  // the trace went straight into a FIFO or a device).
  std::string Abandon();

 private:
  bool Flush(std::string* error);

  OutputFile file_;
  std::string buffer_;
};

constexpr std::size_t kTraceBuffer = 64 * 1024;

}  // namespace sim
