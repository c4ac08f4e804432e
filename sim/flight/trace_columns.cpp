/*
 * Holds the one table that ties each trace column's name to a function reading its value from a
 * TraceRow, and serves it whole, by name or as a printable list. A text column has its function in
 * the second place and null in the first, the others the reverse, so a reader must look at the
 * kind before calling. The table's order is the order in which the columns are listed.
 */
#include "sim/flight/trace_columns.h"

#include "sim/flight/craft.h"

namespace sim {
namespace {

using Row = const TraceRow&;

constexpr ColumnKind kNum = ColumnKind::kNumber;

// A level column: the group's slot in TraceRow::levels.
template <int slot>
double Level(Row r) {
  // The slot is a template argument so that each column gets a plain function of its own with
  // nothing captured. Slot 0 is where FillTraceRow stores the THGROUP_ATT_PITCHUP level.
  return r.levels[slot];
}

// The craft's columns take their names from craft.h, the one place that knows them.
const TraceColumn kColumns[] = {
    {"t", kNum, [](Row r) { return r.t; }, nullptr},
    {"vessel", ColumnKind::kText, nullptr, [](Row r) { return r.vessel; }},
    {kCraftTraceColumns[0], ColumnKind::kPumpState, [](Row r) { return static_cast<double>(r.pump_state); }, nullptr},
    {kCraftTraceColumns[1], kNum, [](Row r) { return r.pipe_pos; }, nullptr},
    {kCraftTraceColumns[2], kNum, [](Row r) { return r.pipe_anim; }, nullptr},
    {"propellant_kg", kNum, [](Row r) { return r.propellant_kg; }, nullptr},
    {"docked", kNum, [](Row r) { return r.docked_to.empty() ? 0.0 : 1.0; }, nullptr},
    {"pos_x_m", kNum, [](Row r) { return r.pos.x; }, nullptr},
    {"pos_y_m", kNum, [](Row r) { return r.pos.y; }, nullptr},
    {"pos_z_m", kNum, [](Row r) { return r.pos.z; }, nullptr},
    {"vel_x_m_s", kNum, [](Row r) { return r.vel.x; }, nullptr},
    {"vel_y_m_s", kNum, [](Row r) { return r.vel.y; }, nullptr},
    {"vel_z_m_s", kNum, [](Row r) { return r.vel.z; }, nullptr},
    {"att_x_deg", kNum, [](Row r) { return r.att_deg.x; }, nullptr, true},
    {"att_y_deg", kNum, [](Row r) { return r.att_deg.y; }, nullptr, true},
    {"att_z_deg", kNum, [](Row r) { return r.att_deg.z; }, nullptr, true},
    {"vrot_x_deg_s", kNum, [](Row r) { return r.vrot_deg_s.x; }, nullptr},
    {"vrot_y_deg_s", kNum, [](Row r) { return r.vrot_deg_s.y; }, nullptr},
    {"vrot_z_deg_s", kNum, [](Row r) { return r.vrot_deg_s.z; }, nullptr},
    {"mass_kg", kNum, [](Row r) { return r.mass_kg; }, nullptr},
    {"level_pitchup", kNum, Level<0>, nullptr},
    {"level_pitchdown", kNum, Level<1>, nullptr},
    {"level_yawleft", kNum, Level<2>, nullptr},
    {"level_yawright", kNum, Level<3>, nullptr},
    {"level_bankleft", kNum, Level<4>, nullptr},
    {"level_bankright", kNum, Level<5>, nullptr},
    {"level_right", kNum, Level<6>, nullptr},
    {"level_left", kNum, Level<7>, nullptr},
    {"level_up", kNum, Level<8>, nullptr},
    {"level_down", kNum, Level<9>, nullptr},
    {"level_forward", kNum, Level<10>, nullptr},
    {"level_back", kNum, Level<11>, nullptr},
    {"docked_to", ColumnKind::kText, nullptr, [](Row r) { return r.docked_to; }},
};
// This checks the number of groups only: the order of the Level entries must be kept in step with
// FillTraceRow's slots by hand.
static_assert(kTraceGroups == 12, "a level column for every group");

}  // namespace

// The table has no end marker, so a walk over it needs TraceColumnCount; pointers into it stay
// valid for the whole run.
const TraceColumn* TraceColumns() { return kColumns; }
std::size_t TraceColumnCount() { return sizeof kColumns / sizeof kColumns[0]; }

// Names must match exactly, case included; an unknown name gives null, which the caller has to
// test for.
const TraceColumn* FindTraceColumn(std::string_view name) {
  for (const TraceColumn& column : kColumns) {
    if (name == column.name) return &column;
  }
  return nullptr;
}

std::string TraceColumnList() {
  std::string list;
  // The separator goes before every name but the first, so the text starts "t, vessel" and has no
  // trailing comma.
  for (const TraceColumn& column : kColumns) list += (list.empty() ? "" : ", ") + std::string(column.name);
  return list;
}

}  // namespace sim
