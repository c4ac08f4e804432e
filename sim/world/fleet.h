// The world's vessels laid out for the step. The vessels themselves (what a step does not read: names,
// meshes, animations, groups) stay where they were made; what every step reads and writes of them sits
// in arrays of the fleet, in list order: each vessel's pose, motion and lit thrusters, its module's
// callback object, and whether it rests. A vessel reaches its own through the fleet.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "sim/memory/big_array.h"
#include "sim/world/step_state.h"

class VESSEL2;

namespace sim {

class Vessel;

// A vessel's name in the fleet: its slot and the slot's generation, so that an id kept past the
// vessel's end finds nothing instead of the next vessel in that slot.
struct VesselId {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;  // 0: no vessel
  bool operator==(const VesselId& o) const { return slot == o.slot && generation == o.generation; }
};

class Fleet {
 public:
  Fleet() = default;
  ~Fleet();
  Fleet(const Fleet&) = delete;
  Fleet& operator=(const Fleet&) = delete;

  // Takes the vessel in at the end of the list, with its step state.
  Vessel* Add(std::unique_ptr<Vessel> vessel) { return Insert(size(), std::move(vessel)); }
  // The same at place i; those from i on move down one.
  Vessel* Insert(std::size_t i, std::unique_ptr<Vessel> vessel);
  // Takes vessel i out of the list and hands it back; those after it move up one.
  std::unique_ptr<Vessel> Remove(std::size_t i);
  // Every vessel out, from the last to the first.
  void Clear();
  // The vessel named by id, or null once it is gone.
  Vessel* Find(VesselId id) const;

  std::size_t size() const { return vessels_.size(); }
  bool empty() const { return vessels_.empty(); }
  const std::vector<std::unique_ptr<Vessel>>& vessels() const { return vessels_; }
  Vessel& vessel(std::size_t i) const { return *vessels_[i]; }
  // vessels()[i]->iface(), for the step's callback passes.
  VESSEL2* object(std::size_t i) const { return objects_[i]; }
  void SetObject(std::size_t i, VESSEL2* object) { objects_[i] = object; }

  StepState& state(std::size_t i) { return states_[i]; }
  const StepState& state(std::size_t i) const { return states_[i]; }

  // A vessel rests once a step left it exactly as it was, alone, unlit, neither moving nor turning: until
  // something writes to it, any later step would again, and is skipped. Every term of such a step that
  // depends on the step length is a zero times it, so this holds for any length up to `limit` (where
  // the length over the mass stays finite), positive and finite.
  bool Resting(std::size_t i, double dt) const { return dt > 0 && dt <= rest_[i] && dt < kForever; }
  void SetResting(std::size_t i, double limit) { rest_[i] = limit; }
  void Wake(std::size_t i) {
    rest_[i] = 0;
    ++writes_;
  }

  // The step's pass notes whether each vessel it moved is finite (pose, motion, propellant), so that
  // whoever checks after the step need not look at every vessel again. Known while nothing has been
  // written since the pass.
  void NoteFinite(StepState& state, bool finite) {
    if (state.non_finite == !finite) return;
    state.non_finite = !finite;
    non_finite_ += finite ? -1 : 1;
  }
  void FinishPass() { writes_at_pass_ = writes_, passed_ = true; }
  bool FiniteKnown() const { return passed_ && writes_ == writes_at_pass_; }
  // Vessels noted not finite.
  std::size_t non_finite() const { return non_finite_; }

 private:
  struct Slot {
    std::uint32_t index = 0;  // in the list
    std::uint32_t generation = 0;
  };
  void Rebind(std::size_t from);  // vessels from index `from` on told where their state now is

  std::vector<std::unique_ptr<Vessel>> vessels_;
  BigVector<VESSEL2*> objects_;
  BigVector<StepState> states_;
  BigVector<double> rest_;  // the longest step a vessel rests through; 0 while it is awake
  static constexpr double kForever = std::numeric_limits<double>::infinity();
  std::uint64_t writes_ = 0;  // Wake calls
  std::uint64_t writes_at_pass_ = 0;
  bool passed_ = false;
  std::size_t non_finite_ = 0;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_slots_;
};

}  // namespace sim
