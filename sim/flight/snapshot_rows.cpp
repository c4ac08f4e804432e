#include "sim/flight/snapshot_rows.h"

#include "sim/world/angles.h"
#include "sim/world/thruster_groups.h"

namespace sim {

TraceRow MakeTraceRow(const Simulation& simulation, const Vessel& vessel, PumpProbe* probe, bool attitude) {
  const PumpReading pump = probe->Read(simulation, vessel);
  TraceRow row;
  row.t = simulation.world().time();
  row.vessel = vessel.name();
  row.pump_state = pump.state;
  row.pipe_pos = pump.pos;
  row.pipe_anim = PipeAnimationState(vessel);
  row.propellant_kg = vessel.PropellantMass();
  if (vessel.docked_to()) row.docked_to = vessel.docked_to()->name();
  row.pos = vessel.state().pos;
  row.vel = vessel.state().vel;
  // The same numbers the scenario's ATT and VROT items would carry.
  if (attitude) row.att_deg = EulerFromRotation(vessel.state().rot);
  row.vrot_deg_s = vessel.state().vrot * (1.0 / kDegree);
  row.mass_kg = vessel.Mass();
  // The first group of a type is the one the host commands, as FindGroup finds it. A vessel whose
  // thrusters are all idle has every level at 0 without visiting them.
  bool seen[kTraceGroups] = {};
  if (!vessel.lit().any()) return row;
  for (const ThrusterGroup& group : vessel.groups()) {
    const int slot = static_cast<int>(group.type) - THGROUP_ATT_PITCHUP;
    if (slot < 0 || slot >= kTraceGroups || seen[slot]) continue;
    seen[slot] = true;
    row.levels[slot] = GroupLevel(vessel, group);
  }
  return row;
}

const std::vector<TraceRow>& SnapshotRows::Current(bool attitude) {
  const auto& vessels = simulation_->world().vessels();
  if (!current_) {
    rows_.resize(vessels.size());
    for (std::size_t i = 0; i < vessels.size(); ++i) {
      rows_[i] = MakeTraceRow(*simulation_, *vessels[i], &probe_, attitude);
    }
    current_ = true;
    attitude_ = attitude;
  } else if (attitude && !attitude_) {
    for (std::size_t i = 0; i < vessels.size(); ++i) rows_[i].att_deg = EulerFromRotation(vessels[i]->state().rot);
    attitude_ = true;
  }
  return rows_;
}

const std::vector<TraceRow>& StepSnapshot::rows(RowParts parts) const {
  return given_ ? *given_ : rows_->Current(parts == RowParts::kAll);
}

long StepSnapshot::focus() const {
  if (focus_ != -2) return focus_;
  focus_ = -1;
  for (std::size_t i = 0; focus_vessel_ && i < size_ && focus_ < 0; ++i) {
    if ((*vessels_)[i].get() == focus_vessel_) focus_ = static_cast<long>(i);
  }
  return focus_;
}

}  // namespace sim
