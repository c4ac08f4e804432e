#include "sim/files/trace_csv.h"

namespace sim {

TraceCsv::~TraceCsv() {
  if (file_) std::fclose(file_);
}

bool TraceCsv::Open(const std::string& path, std::string* error) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "wb");  // the same bytes on every platform
  if (!file_) {
    *error = "cannot write " + path;
    return false;
  }
  std::fputs("t,vessel,pump_state,pipe_pos,pipe_anim,propellant_kg,docked\n", file_);
  return true;
}

void TraceCsv::WriteRow(const TraceRow& row) {
  if (!file_) return;
  std::fprintf(file_, "%.4f,%s,%d,%.4f,%.4f,%.3f,%d\n", row.t, row.vessel, row.pump_state, row.pipe_pos, row.pipe_anim,
               row.propellant_kg, row.docked ? 1 : 0);
}

bool TraceCsv::Close(std::string* error) {
  if (!file_) return true;
  bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!ok) *error = "cannot finish writing " + path_;
  return ok;
}

}  // namespace sim
