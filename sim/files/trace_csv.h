// The CSV trace of a run: one row per vessel at the start and after every step.
#pragma once

#include <cstdio>
#include <string>

namespace sim {

// What one vessel shows at one time.
struct TraceRow {
  double t = 0;
  const char* vessel = "";
  int pump_state = 0;
  double pipe_pos = 0;
  double pipe_anim = 0;
  double propellant_kg = 0;
  bool docked = false;
};

class TraceCsv {
 public:
  TraceCsv() = default;
  ~TraceCsv();
  TraceCsv(const TraceCsv&) = delete;
  TraceCsv& operator=(const TraceCsv&) = delete;

  bool Open(const std::string& path, std::string* error);
  bool is_open() const { return file_ != nullptr; }
  void WriteRow(const TraceRow& row);
  bool Close(std::string* error);

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
};

}  // namespace sim
