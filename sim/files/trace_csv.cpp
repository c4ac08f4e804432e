#include "sim/files/trace_csv.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace sim {

const char kTraceHeader[] =
    "t,vessel,pump_state,pipe_pos,pipe_anim,propellant_kg,docked,"
    "pos_x_m,pos_y_m,pos_z_m,vel_x_m_s,vel_y_m_s,vel_z_m_s,att_x_deg,att_y_deg,att_z_deg,"
    "vrot_x_deg_s,vrot_y_deg_s,vrot_z_deg_s,mass_kg,"
    "level_pitchup,level_pitchdown,level_yawleft,level_yawright,level_bankleft,level_bankright,"
    "level_right,level_left,level_up,level_down,level_forward,level_back,docked_to";

namespace {

// The longest a number takes with its comma: a double's shortest form needs at most 24 characters.
constexpr std::size_t kNumberRoom = 32;
constexpr int kNumbers = 1 + 4 + 4 * 3 + 1 + kTraceGroups + 1;  // every number of a row, with pump_state

// Shortest round-trip form. Whole numbers (0, the masses, levels at 1) skip the general search; -0
// keeps its sign.
char* PutNumber(double value, char* p) {
  if (value == 0 && !std::signbit(value)) {
    *p++ = '0';
  } else if (value != 0 && std::fabs(value) < 1e15 && value == static_cast<double>(static_cast<long long>(value))) {
    p = std::to_chars(p, p + kNumberRoom, static_cast<long long>(value)).ptr;
  } else {
    p = std::to_chars(p, p + kNumberRoom, value).ptr;
  }
  *p++ = ',';
  return p;
}

char* PutVector(const Vec3& v, char* p) { return PutNumber(v.z, PutNumber(v.y, PutNumber(v.x, p))); }

// A text field takes at most twice its length and two quotes.
std::size_t TextRoom(std::string_view text) { return 2 * text.size() + 2; }

// Quoted, quotes doubled, only when a reader would otherwise split or end the field there.
char* PutText(std::string_view text, char* p) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    if (!text.empty()) std::memcpy(p, text.data(), text.size());  // an empty view may have no data at all
    return p + text.size();
  }
  *p++ = '"';
  for (char c : text) {
    if (c == '"') *p++ = '"';
    *p++ = c;
  }
  *p++ = '"';
  return p;
}

}  // namespace

void AppendTraceRow(const TraceRow& row, std::string* out) {
  // Written in place into room for the longest row, then cut to what was written.
  const std::size_t start = out->size();
  out->resize(start + kNumbers * kNumberRoom + TextRoom(row.vessel) + TextRoom(row.docked_to) + 4);
  char* const begin = &(*out)[0] + start;
  char* p = PutNumber(row.t, begin);
  p = PutText(row.vessel, p);
  *p++ = ',';
  p = PutNumber(row.pump_state, p);
  p = PutNumber(row.pipe_pos, p);
  p = PutNumber(row.pipe_anim, p);
  p = PutNumber(row.propellant_kg, p);
  p = PutNumber(row.docked_to.empty() ? 0 : 1, p);
  p = PutVector(row.pos, p);
  p = PutVector(row.vel, p);
  p = PutVector(row.att_deg, p);
  p = PutVector(row.vrot_deg_s, p);
  p = PutNumber(row.mass_kg, p);
  for (double level : row.levels) p = PutNumber(level, p);
  p = PutText(row.docked_to, p);
  *p++ = '\n';
  out->resize(start + static_cast<std::size_t>(p - begin));
}

bool TraceCsv::Open(const std::string& path, std::string* error) {
  if (!file_.Open(path, Destination::kNamed, true, error)) return false;
  buffer_.reserve(kTraceBuffer + 4096);
  buffer_.assign(kTraceHeader);
  buffer_ += '\n';
  return true;
}

bool TraceCsv::Flush(std::string* error) {
  if (buffer_.empty()) return true;
  const bool ok = file_.Write(buffer_, error);
  buffer_.clear();
  return ok;
}

bool TraceCsv::WriteRow(const TraceRow& row, std::string* error) {
  if (!file_.is_open()) return true;
  AppendTraceRow(row, &buffer_);
  return buffer_.size() < kTraceBuffer || Flush(error);
}

bool TraceCsv::Close(std::string* error) {
  if (!file_.is_open()) return true;
  if (Flush(error) && file_.Commit(error)) return true;
  const std::string kept = file_.Keep();
  if (!kept.empty()) *error += "; the trace so far is kept in " + kept;
  return false;
}

std::string TraceCsv::Abandon() {
  if (!file_.is_open()) return "";
  std::string ignored;
  Flush(&ignored);
  return file_.Keep();
}

}  // namespace sim
