// What a step shows of one vessel: the row as plain data, and the one list of its columns. The list
// drives everything that names a column: the CSV trace's header and rows, the expectations' column
// table, the summary JSON, diff's comparison of angles, the report's series and the live page's state.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "sim/world/vec.h"

namespace sim {

// The attitude groups' levels, in type order from pitch up (3) to back (14).
constexpr int kTraceGroups = 12;

// What one vessel shows at one time. Plain data: a test builds one by hand as the flight does.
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

enum class ColumnKind {
  kNumber,
  kAngle,  // degrees, read on the circle: 359.5 and -0.5 are the same attitude
  kName,   // the vessel's and its mate's names
  kState,  // a number that also goes by the craft's names for it (READY)
};

// Every column in trace order: X(NAME, UNIT, KIND, READ), READ an expression of the row `r` (a number,
// or a name for kName). UNIT is "" for a pure number, a state or a name.
#define VX_TRACE_COLUMNS(X)                           \
  X(t, "s", kNumber, r.t)                             \
  X(vessel, "", kName, r.vessel)                      \
  X(pump_state, "", kState, r.pump_state)             \
  X(pipe_pos, "", kNumber, r.pipe_pos)                \
  X(pipe_anim, "", kNumber, r.pipe_anim)              \
  X(propellant_kg, "kg", kNumber, r.propellant_kg)    \
  X(docked, "", kNumber, r.docked_to.empty() ? 0 : 1) \
  X(pos_x_m, "m", kNumber, r.pos.x)                   \
  X(pos_y_m, "m", kNumber, r.pos.y)                   \
  X(pos_z_m, "m", kNumber, r.pos.z)                   \
  X(vel_x_m_s, "m/s", kNumber, r.vel.x)               \
  X(vel_y_m_s, "m/s", kNumber, r.vel.y)               \
  X(vel_z_m_s, "m/s", kNumber, r.vel.z)               \
  X(att_x_deg, "deg", kAngle, r.att_deg.x)            \
  X(att_y_deg, "deg", kAngle, r.att_deg.y)            \
  X(att_z_deg, "deg", kAngle, r.att_deg.z)            \
  X(vrot_x_deg_s, "deg/s", kNumber, r.vrot_deg_s.x)   \
  X(vrot_y_deg_s, "deg/s", kNumber, r.vrot_deg_s.y)   \
  X(vrot_z_deg_s, "deg/s", kNumber, r.vrot_deg_s.z)   \
  X(mass_kg, "kg", kNumber, r.mass_kg)                \
  X(level_pitchup, "", kNumber, r.levels[0])          \
  X(level_pitchdown, "", kNumber, r.levels[1])        \
  X(level_yawleft, "", kNumber, r.levels[2])          \
  X(level_yawright, "", kNumber, r.levels[3])         \
  X(level_bankleft, "", kNumber, r.levels[4])         \
  X(level_bankright, "", kNumber, r.levels[5])        \
  X(level_right, "", kNumber, r.levels[6])            \
  X(level_left, "", kNumber, r.levels[7])             \
  X(level_up, "", kNumber, r.levels[8])               \
  X(level_down, "", kNumber, r.levels[9])             \
  X(level_forward, "", kNumber, r.levels[10])         \
  X(level_back, "", kNumber, r.levels[11])            \
  X(docked_to, "", kName, r.docked_to)

// Each column's reader under the column's name, for code that picks its columns as it is written
// (trace_read::pipe_pos(row)): the value as the trace reads it, a number or, for kName, a name.
namespace trace_read {
#define VX_TRACE_READER(name, unit, kind, read) \
  inline auto name(const TraceRow& r) { return read; }
VX_TRACE_COLUMNS(VX_TRACE_READER)
#undef VX_TRACE_READER
}  // namespace trace_read

// The list as a table, for code that picks columns by name at run time.
struct TraceColumn {
  const char* name;
  const char* unit;
  ColumnKind kind;
  double (*number)(const TraceRow&);          // every kind but kName
  std::string_view (*text)(const TraceRow&);  // kName
};

// Every column, in trace order.
const TraceColumn* TraceColumns();
std::size_t TraceColumnCount();

// The column of that name (case as written), or null.
const TraceColumn* FindTraceColumn(std::string_view name);

// "t, vessel, pump_state, ..." for messages that list what there is.
std::string TraceColumnList();

// The names joined by commas: the trace's header line, without its line break.
extern const char* const kTraceHeader;

}  // namespace sim
