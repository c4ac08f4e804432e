// The world's vessels laid out for the step. The vessels themselves (what a step does not read: names,
// meshes, animations, groups) stay where they were made, in list order, with their module's callback
// objects in an array beside them. What a step reads and writes of them (pose, motion, lit thrusters)
// lies in a set of its own, split as a physics engine splits its bodies: the awake vessels in one
// contiguous range, the resting ones after it. A step walks the awake range alone; a write that wakes a
// resting vessel moves it back into that range. A vessel reaches its own state through the fleet.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "sim/memory/big_array.h"
#include "sim/world/step_callback.h"
#include "sim/world/step_state.h"

class VESSEL2;

namespace sim {

class Vessel;

class Fleet {
 public:
  Fleet() = default;
  ~Fleet();
  Fleet(const Fleet&) = delete;
  Fleet& operator=(const Fleet&) = delete;

  // Room for n vessels, so that a fleet made to a known size never copies its arrays while it grows.
  void Reserve(std::size_t n);
  // Takes the vessel in at the end of the list, awake, with its step state.
  Vessel* Add(std::unique_ptr<Vessel> vessel) { return Insert(size(), std::move(vessel)); }
  // The same at place i of the list; those from i on move down one.
  Vessel* Insert(std::size_t i, std::unique_ptr<Vessel> vessel);
  // Takes vessel i out of the list and hands it back, its step state with it; those after it move up one.
  std::unique_ptr<Vessel> Remove(std::size_t i);
  // Every vessel out, from the last to the first.
  void Clear();

  std::size_t size() const { return vessels_.size(); }
  bool empty() const { return vessels_.empty(); }
  const std::vector<std::unique_ptr<Vessel>>& vessels() const { return vessels_; }
  Vessel& vessel(std::size_t i) const { return *vessels_[i]; }
  // vessels()[i]->iface(), for the step's callback passes, and the StepCallback bits of those its class
  // overrides.
  VESSEL2* object(std::size_t i) const { return callees_[i].object; }
  std::uint8_t calls(std::size_t i) const { return callees_[i].calls; }
  void SetObject(std::size_t i, VESSEL2* object, std::uint8_t calls);
  // How many objects override the callback (a StepCallback bit): a pass that none needs is skipped, and
  // one that every object needs asks none.
  std::size_t callers(StepCallback c) const { return c == kPreStep ? pre_step_callers_ : post_step_callers_; }

  // The awake range of the step set: places 0 to awake() - 1, each holding one vessel.
  std::size_t awake() const { return awake_; }
  Vessel& awake_vessel(std::size_t place) const { return *members_[place]; }

  // A vessel rests once a step left it exactly as it was, alone, unlit, neither moving nor turning: until
  // something writes to it, any later step would again, and is skipped. Every term of such a step that
  // depends on the step length is a zero times it, so this holds for any length up to `limit` (where
  // the length over the mass stays finite), positive and finite. By list index.
  bool Resting(std::size_t i, double dt) const;
  // Puts the awake vessel at `place` to rest, moving it out of the awake range: the vessel last in that
  // range takes its place, so a pass that walks the range downwards meets every vessel once.
  void PutToRest(std::size_t place, double limit);
  // Before a step of length dt: wakes every resting vessel that a step so long may move (none, for a
  // step within every rest's limit).
  void WakeForStep(double dt) {
    if (!(dt > 0 && dt <= shortest_rest_ && dt < kForever)) WakeEveryResting();
  }
  // Wakes the vessel at `place` of the step set (a resting one moves into the awake range).
  // Not counted as a write while a pass is on (its end counts for it): a pass shared among threads
  // wakes only awake vessels, each its own, and touches nothing shared here.
  void Wake(std::uint32_t place) {
    if (place >= awake_) {
      ++writes_;
      MoveAwake(place);
    } else if (!passing_) {
      ++writes_;
    }
  }

  // Where the list has changed since the last call: vessels before the place returned are those that
  // were there at the last call, in the same places. The docking keeps a slot per place in the list.
  std::size_t TakeUnchangedPrefix() {
    std::size_t unchanged = unchanged_;
    unchanged_ = vessels_.size();
    return unchanged;
  }

  // The step's pass notes whether each vessel it moved is finite (pose, motion, propellant), so that
  // whoever checks after the step need not look at every vessel again. Known while nothing has been
  // written since the pass.
  void NoteFinite(StepState& state, bool finite) {
    if (state.non_finite == !finite) return;
    state.non_finite = !finite;
    non_finite_ += finite ? -1 : 1;
  }
  void BeginPass() { passing_ = true; }
  void FinishPass() { writes_at_pass_ = writes_, passed_ = true, passing_ = false; }

  // Counts changes to the list and to who is docked to whom: a watcher of either (the live page's
  // docking log) looks again only when it moved, not every step.
  std::uint64_t links_changed() const { return links_changed_; }
  void NoteLinkChange() { ++links_changed_; }
  bool FiniteKnown() const { return passed_ && writes_ == writes_at_pass_; }
  // Vessels noted not finite.
  std::size_t non_finite() const { return non_finite_; }

 private:
  void WakeEveryResting();
  void MoveAwake(std::size_t place);
  void Swap(std::size_t a, std::size_t b);  // two places of the step set, their vessels told
  void Place(std::size_t place);            // members_[place] told where its state now is
  void Renumber(std::size_t from);          // vessels from list index `from` on told their index

  struct Callee {
    VESSEL2* object;
    std::uint8_t calls;
  };
  void Count(std::uint8_t calls, int delta);

  // The list.
  std::vector<std::unique_ptr<Vessel>> vessels_;
  BigVector<Callee> callees_;
  std::size_t pre_step_callers_ = 0, post_step_callers_ = 0;
  // The step set: awake from 0 to awake_ - 1, then resting.
  BigVector<StepState> states_;
  BigVector<Vessel*> members_;
  BigVector<double> rest_;  // the longest step a resting vessel rests through
  std::size_t awake_ = 0;
  double shortest_rest_ = kForever;  // no rest in the set is shorter
  static constexpr double kForever = std::numeric_limits<double>::infinity();

  std::size_t unchanged_ = 0;
  std::uint64_t writes_ = 0;  // Wake calls
  std::uint64_t writes_at_pass_ = 0;
  std::uint64_t links_changed_ = 0;
  bool passed_ = false;
  bool passing_ = false;
  std::size_t non_finite_ = 0;
};

}  // namespace sim
