#include "sim/world/fleet.h"

#include "sim/world/vessel.h"

namespace sim {

Fleet::~Fleet() {
  // Vessels that outlive the list keep their state.
  for (auto& v : vessels_) v->Bind(nullptr, 0, nullptr, VesselId{});
}

Vessel* Fleet::Insert(std::size_t index, std::unique_ptr<Vessel> vessel) {
  const StepState* moved_from = states_.data();
  std::uint32_t slot;
  if (!free_slots_.empty()) {
    slot = free_slots_.back();
    free_slots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[slot].index = static_cast<std::uint32_t>(index);
  ++slots_[slot].generation;
  const auto at = static_cast<std::ptrdiff_t>(index);
  if (vessel->step_state().non_finite) ++non_finite_;
  ++writes_;
  states_.insert(states_.begin() + at, vessel->step_state());
  objects_.insert(objects_.begin() + at, vessel->iface());
  rest_.insert(rest_.begin() + at, 0);
  vessels_.insert(vessels_.begin() + at, std::move(vessel));
  Vessel* added = vessels_[index].get();
  added->Bind(this, static_cast<std::uint32_t>(index), &states_[index], VesselId{slot, slots_[slot].generation});
  // Moved: all of them when the arrays grew, else those after the new one.
  Rebind(states_.data() != moved_from ? 0 : index + 1);
  return added;
}

void Fleet::Clear() {
  while (!vessels_.empty()) Remove(vessels_.size() - 1);
}

std::unique_ptr<Vessel> Fleet::Remove(std::size_t i) {
  std::unique_ptr<Vessel> vessel = std::move(vessels_[i]);
  const VesselId id = vessel->id();
  if (vessel->step_state().non_finite) --non_finite_;
  ++writes_;
  vessel->Bind(nullptr, 0, nullptr, VesselId{});
  slots_[id.slot].generation += 1;  // an id kept past the vessel finds nothing
  free_slots_.push_back(id.slot);
  vessels_.erase(vessels_.begin() + static_cast<std::ptrdiff_t>(i));
  objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(i));
  states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(i));
  rest_.erase(rest_.begin() + static_cast<std::ptrdiff_t>(i));
  Rebind(i);
  return vessel;
}

void Fleet::Rebind(std::size_t from) {
  for (std::size_t j = from; j < vessels_.size(); ++j) {
    Vessel& v = *vessels_[j];
    VesselId id = v.id();
    slots_[id.slot].index = static_cast<std::uint32_t>(j);
    v.Bind(this, static_cast<std::uint32_t>(j), &states_[j], id);
    // The docking keeps a slot per list place: everything from here on is placed afresh.
    rest_[j] = 0;
  }
}

Vessel* Fleet::Find(VesselId id) const {
  if (id.generation == 0 || id.slot >= slots_.size() || slots_[id.slot].generation != id.generation) return nullptr;
  return vessels_[slots_[id.slot].index].get();
}

}  // namespace sim
