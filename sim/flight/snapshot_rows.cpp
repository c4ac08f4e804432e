/*
 * Turns the world's vessels into trace rows and keeps one set of them per step for its readers to
 * share. A call to StepSnapshot::rows reaches SnapshotRows::Current, which fills every row on the
 * first ask after Expire and afterwards adds just the parts still lacking. Those later asks read
 * the live vessels again, so Expire must be called whenever the world has moved.
 */
#include "sim/flight/snapshot_rows.h"

#include "sim/world/angles.h"
#include "sim/world/thruster_groups.h"

namespace sim {

namespace {

void SetPump(const PumpReading& pump, TraceRow* row) {
  row->pump_state = pump.state;
  row->pipe_pos = pump.pos;
}

}  // namespace

void FillTraceRow(const Simulation& simulation, const Vessel& vessel, PumpProbe* probe, RowParts parts, TraceRow* out) {
  TraceRow& row = *out;
  row.t = simulation.world().time();
  row.vessel = vessel.name();
  // A part not asked for is written as 0 rather than skipped, because a reused row would otherwise
  // keep an earlier step's values.
  SetPump(Has(parts, RowParts::kPump) ? probe->Read(simulation, vessel) : PumpReading{0, 0}, &row);
  row.pipe_anim = PipeAnimationState(vessel);
  row.propellant_kg = vessel.PropellantMass();
  row.docked_to = vessel.docked_to() ? std::string_view(vessel.docked_to()->name()) : std::string_view();
  row.pos = vessel.state().pos;
  row.vel = vessel.state().vel;
  // The same numbers the scenario's ATT and VROT items would carry.
  row.att_deg = Has(parts, RowParts::kAttitude) ? EulerFromRotation(vessel.state().rot) : Vec3{};
  row.vrot_deg_s = vessel.state().vrot * (1.0 / kDegree);
  row.mass_kg = vessel.Mass();
  for (double& level : row.levels) level = 0;
  // The first group of a type is the one the host commands, as FindGroup finds it. A vessel whose
  // thrusters are all idle has every level at 0 without visiting them.
  bool seen[kTraceGroups] = {};
  if (!vessel.lit().any()) return;
  for (const ThrusterGroup& group : vessel.groups()) {
    // Slots count from the pitch-up group, which gets slot 0; a type outside 0 to kTraceGroups - 1
    // has no level in the row.
    const int slot = static_cast<int>(group.type) - THGROUP_ATT_PITCHUP;
    if (slot < 0 || slot >= kTraceGroups || seen[slot]) continue;
    seen[slot] = true;
    row.levels[slot] = GroupLevel(vessel, group);
  }
}

TraceRow MakeTraceRow(const Simulation& simulation, const Vessel& vessel, PumpProbe* probe, RowParts parts) {
  TraceRow row;
  FillTraceRow(simulation, vessel, probe, parts, &row);
  return row;
}

RowParts PartsOf(const TraceColumn& column) {
  if (column.kind == ColumnKind::kAngle) return RowParts::kAttitude;
  const std::string_view name = column.name;
  return name == "pump_state" || name == "pipe_pos" ? RowParts::kPump : RowParts::kBasic;
}

const std::vector<TraceRow>& SnapshotRows::Current(RowParts parts) {
  const auto& vessels = simulation_->world().vessels();
  if (!current_) {
    rows_.resize(vessels.size());
    for (std::size_t i = 0; i < vessels.size(); ++i) FillTraceRow(*simulation_, *vessels[i], &probe_, parts, &rows_[i]);
    current_ = true;
    parts_ = parts;
    return rows_;
  }
  // After a kBasic ask, kAttitude (1) lacks 1 & ~0 = 1 and adds the angles alone; a kAll (3) ask
  // then lacks 3 & ~1 = 2, just the pump. Rows are completed in place, so references handed out
  // earlier this step see the added parts.
  const RowParts missing = Missing(parts, parts_);
  if (Has(missing, RowParts::kAttitude)) {
    for (std::size_t i = 0; i < vessels.size(); ++i) rows_[i].att_deg = EulerFromRotation(vessels[i]->state().rot);
  }
  if (Has(missing, RowParts::kPump)) {
    for (std::size_t i = 0; i < vessels.size(); ++i) SetPump(probe_.Read(*simulation_, *vessels[i]), &rows_[i]);
  }
  parts_ = parts_ | parts;
  return rows_;
}

const std::vector<TraceRow>& StepSnapshot::rows(RowParts parts) const {
  return given_ ? *given_ : rows_->Current(parts);
}

long StepSnapshot::focus() const {
  if (focus_ != -2) return focus_;
  // Set before the search, so that a miss or a null focus vessel is remembered as -1 and later
  // asks skip the loop.
  focus_ = -1;
  for (std::size_t i = 0; focus_vessel_ && i < size_ && focus_ < 0; ++i) {
    if ((*vessels_)[i].get() == focus_vessel_) focus_ = static_cast<long>(i);
  }
  return focus_;
}

}  // namespace sim
